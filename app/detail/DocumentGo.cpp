#include "detail/DocumentGo.h"

#include "style/TextStyle.h"
#include "style/Typography.h"

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <cmath>

namespace lumera {

namespace {

// The time keeps the title's font in regular weight; the glyph is set small, in capitals'
// style, so it reads as a key cap rather than a word.
struct GoPart {
    QString text;
    TextStyle style;
    double opacity;
};

std::vector<GoPart> goParts(const DocumentGo& go, const TextStyle& around) {
    std::vector<GoPart> parts{{go.title, around, 1}};
    if (go.time) {
        TextStyle regular = around;
        regular.weight = TextStyle::Weight::regular;
        parts.push_back({QStringLiteral("· ") + *go.time, regular, DocumentGo::timeInk});
    }
    parts.push_back({DocumentGo::glyph, TextStyle::caps(), DocumentGo::glyphInk});
    return parts;
}

double goGap() {
    return std::round(DocumentGo::gap * Typography::shared().interfaceSize() / 13.0);
}

} // namespace

QStringList DocumentGo::parts() const {
    QStringList texts;
    for (const GoPart& part : goParts(*this, TextStyle::body())) texts << part.text;
    return texts;
}

QString DocumentGo::spoken() const { return time ? title + QStringLiteral(", ") + *time : title; }

double DocumentGo::width(const TextStyle& style) const {
    const auto all = goParts(*this, style);
    double total = goGap() * double(all.size() - 1);
    for (const GoPart& part : all) total += part.style.width(part.text);
    return total;
}

void DocumentGo::draw(QPainter& painter, const QRectF& box, const TextStyle& style,
                      const QColor& ink) const {
    // Centred as one line in the box, each part on its own style's line.
    double x = box.left() + std::max(0.0, (box.width() - width(style)) / 2);
    for (const GoPart& part : goParts(*this, style)) {
        const double w = part.style.width(part.text);
        QColor faded = ink;
        faded.setAlphaF(float(ink.alphaF() * part.opacity));
        part.style.draw(painter, QRectF(x, box.top(), w + 1, box.height()), part.text, faded,
                        Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideNone);
        x += w + goGap();
    }
}

ReaderButton::Label DocumentGo::label() const {
    const DocumentGo go = *this;
    return {[go](const TextStyle& style) { return go.width(style); },
            [go](QPainter& painter, const QRectF& box, const TextStyle& style, const QColor& ink) {
                go.draw(painter, box, style, ink);
            }};
}

} // namespace lumera
