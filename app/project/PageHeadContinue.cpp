/*
 * Lays out and paints a one-line card that offers the document to read next: a mark, a lead word,
 * the title and the time, with the text on one baseline. setNext stores the offer; sizeHint and
 * paintEvent both read it back, so the two must add up the same widths and gaps or the title is
 * cut short at its preferred size. Painting runs left to right, and the title takes what the rest
 * leaves.
 */
#include "project/PageHeadContinue.h"

#include "style/Palette.h"

#include <QFontMetricsF>
#include <QPainter>

namespace lumera {

namespace {

constexpr double ringSide = 12;
constexpr double cardSpacing = 10;
// The text's baseline passes this far below the ring's centre.
constexpr double ringAboveBaseline = 4;
// A ring of a document in progress sits a little to the left, where its dot looks centred.
constexpr double resumeShift = 2.5;

// The mark of the document's reading state: a dot while reading, a ring while unread.
void drawMark(QPainter& painter, const QRectF& square, bool reading) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (reading) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::point));
        // An inset of 2.5 on each side turns the 12-point square into a dot 7 points across.
        painter.drawEllipse(square.adjusted(2.5, 2.5, -2.5, -2.5));
    } else {
        const double stroke = 1.3;
        painter.setPen(QPen(Palette::color(Palette::rule), stroke));
        painter.setBrush(Qt::NoBrush);
        // A stroke is centred on its path, so pulling the ellipse in by half of it, 0.65, keeps
        // the ring inside the square.
        painter.drawEllipse(square.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2));
    }
    painter.restore();
}

} // namespace

PageContinue::PageContinue(const ProjectPageFacts::Next& next, const QString& timeLeft,
                           QWidget* parent)
    : Pressable(parent) {
    setObjectName(QStringLiteral("PageContinue"));
    setCursor(Qt::PointingHandCursor);
    // Maximum lets a layout squeeze the card below its hint but not stretch it, so the clickable
    // area ends with the text.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setNext(next, timeLeft);
}

void PageContinue::setNext(const ProjectPageFacts::Next& next, const QString& timeLeft) {
    offered = next;
    left = timeLeft;
    // lead() reads `offered`, so the name can be built only after the new offer is stored.
    setAccessibleName(lead() + QStringLiteral(": ") + next.document.title);
    // The hint depends on the lead, title and time, so the layout must ask for it again; a repaint
    // alone would keep the old width.
    updateGeometry();
    update();
}

QString PageContinue::lead() const {
    return offered.resume ? QStringLiteral("Continue") : QStringLiteral("Next");
}

TextStyle PageContinue::titleStyle() {
    return TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 17, 24, 400);
}

QSize PageContinue::sizeHint() const {
    const double width = resumeShift + ringSide + cardSpacing + TextStyle::body().width(lead()) + cardSpacing +
                         titleStyle().width(offered.document.title) + cardSpacing +
                         TextStyle::small().width(left);
    return {int(std::ceil(width)) + 1, int(std::ceil(titleStyle().line))};
}

void PageContinue::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const TextStyle card = titleStyle();
    const TextStyle body = TextStyle::body();
    const TextStyle small = TextStyle::small();
    const double baseline = card.baseline();
    drawMark(painter, QRectF(offered.resume ? 0 : resumeShift, baseline - ringAboveBaseline - ringSide / 2,
                             ringSide, ringSide),
             offered.resume);
    double x = resumeShift + ringSide + cardSpacing;

    // Draws at the shared `x`, then moves it past the text shown and one gap, so the order of
    // calls is the order on the card. Returns the width after eliding, which the underline needs.
    const auto write = [&](const TextStyle& style, const QString& text, const QColor& color,
                           double room) {
        const QFont font = style.font();
        const QFontMetricsF metrics(font);
        const QString shown = metrics.elidedText(text, Qt::ElideRight, std::max(0.0, room));
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QPointF(x, baseline), shown);
        const double used = metrics.horizontalAdvance(shown);
        x += used + cardSpacing;
        return used;
    };
    write(body, lead(), Palette::color(Palette::muted), body.width(lead()) + 1);
    // The time keeps its whole width; the title gives way when the card is narrow.
    const double timeWidth = small.width(left);
    // May turn negative on a very narrow card; `write` raises it to 0.
    const double titleRoom = width() - x - cardSpacing - timeWidth;
    const double titleStart = x;
    const double used = write(card, offered.document.title, Palette::color(Palette::ink), titleRoom);
    if (hovering()) {
        painter.setPen(QPen(Palette::color(Palette::rule), 1));
        const double under = baseline + 2.5;
        painter.drawLine(QPointF(titleStart, under), QPointF(titleStart + used, under));
    }
    write(small, left, Palette::color(Palette::muted), timeWidth + 1);
}

} // namespace lumera
