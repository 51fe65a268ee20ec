/*
 * Turns the capture model's current feedback into styled rows of text and draws them on a rounded
 * card. rows() is the one source of content: sizeHint() measures it, refresh() puts it in the
 * accessible name and applies the size, and paintEvent() draws it. Measuring and drawing share
 * layOut() and lineCount(), and the height comes out right only as long as both wrap and limit the
 * text alike. Whatever changes the content or its measures has to end in refresh().
 */
#include "shell/CaptureCard.h"

#include "Reading/Layout/FontRegistry.h"
#include "shell/CaptureModel.h"
#include "shell/MemoryWords.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <cmath>
#include <cstring>

namespace lumera {

namespace {

struct Colour {
    const char* use;
    QRgb light;
    QRgb dark;
};

// Plain RGB values without alpha; the border and the shadow get their transparency where they are
// used.
constexpr Colour colours[] = {
    {"title", 0x15130F, 0xF4F0E8}, {"quote", 0x27241F, 0xD9D2C6}, {"note", 0x6B665C, 0xA39C8F},
    {"surface", 0xFDFCF9, 0x1A1815}, {"border", 0x30240F, 0xFFF8EB}, {"shadow", 0x30240F, 0x000000},
};

// Looks for the font under one name, then under the other, and settles for the generic serif if
// neither is registered.
QString serifFamily() {
    return FontRegistry::family(QStringLiteral("SourceSerif4Roman-Regular"))
        .value_or(FontRegistry::family(QStringLiteral("Source Serif 4")).value_or(QStringLiteral("serif")));
}

QFont styledFont(const QString& family, int pixelSize, int weight) {
    QFont chosen(family);
    chosen.setPixelSize(pixelSize);
    chosen.setWeight(static_cast<QFont::Weight>(weight));
    return chosen;
}

// Lays the row out at `width`; each line is one QTextLine of the layout.
void layOut(QTextLayout& layout, int width) {
    QTextOption option;
    // A word wider than the card, such as a long address, breaks inside itself instead of running
    // past the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        // createLine() gives an invalid line once the text is used up, which is what ends the
        // loop.
        if (!line.isValid())
            break;
        line.setLineWidth(width);
    }
    layout.endLayout();
}

} // namespace

CaptureCard::CaptureCard(CaptureModel& model, bool onPanel, std::optional<int> fitting, QWidget* parent)
    : QWidget(parent), model(model), onPanel(onPanel), fitting(fitting) {
    // Leaves the corners outside the rounded shape see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    // Only a card that is not on a panel draws a shadow of its own.
    if (!onPanel) {
        auto* shadow = new QGraphicsDropShadowEffect(this);
        QColor tint = colour("shadow", dark());
        tint.setAlphaF(0.12);
        shadow->setColor(tint);
        shadow->setBlurRadius(radius * 2);
        shadow->setOffset(0, 6);
        setGraphicsEffect(shadow);
    }
    connect(&model, &CaptureModel::feedbackChanged, this, &CaptureCard::refresh);
    connect(&model, &CaptureModel::statesMemoryChanged, this, &CaptureCard::refresh);
    // The signals tell only of later changes, so the first size and accessible name are set here.
    refresh();
}

QColor CaptureCard::colour(const char* use, bool dark) {
    for (const Colour& c : colours)
        if (std::strcmp(c.use, use) == 0)
            return QColor::fromRgb(dark ? c.dark : c.light);
    // An unknown use gives an invalid colour, not an error.
    return {};
}

int CaptureCard::scaled(double value, double interfaceSize) {
    // The styles are written for an interface size of 13. At 13 a value of 16 stays 16; at 15 it
    // becomes 18.46 and rounds to 18.
    return static_cast<int>(std::lround(value * interfaceSize / 13.0));
}

bool CaptureCard::dark() const {
    return palette().color(QPalette::Window).lightness() < 128;
}

void CaptureCard::setInterfaceSize(double size) {
    interfaceSize = size;
    refresh();
}

void CaptureCard::setFitting(std::optional<int> value) {
    fitting = value;
    refresh();
}

int CaptureCard::cardWidth() const {
    // A fitting width can only narrow the card: 300 gives 300, while 500 gives 380.
    return fitting ? std::min(*fitting, widest) : widest;
}

std::vector<CaptureCard::Row> CaptureCard::rows() const {
    std::vector<Row> shown;
    if (!model.feedback())
        return shown;
    const bool night = dark();
    const QString serif = serifFamily();
    auto title = [&](const QString& text) {
        shown.push_back({text, styledFont(serif, scaled(16, interfaceSize), 500), scaled(22, interfaceSize), 0,
                         colour("title", night)});
    };
    auto note = [&](const QString& text) {
        shown.push_back({text, styledFont(QApplication::font().family(), scaled(12, interfaceSize), 400),
                         scaled(16, interfaceSize), 2, colour("note", night)});
    };
    const auto& feedback = *model.feedback();
    if (const auto* highlighted = std::get_if<CaptureModel::Highlighted>(&feedback)) {
        title(QStringLiteral("Highlighted"));
        // The quote is the longest text to expect, so it is held to three lines; the notes are
        // held to two and the title has no limit.
        shown.push_back({highlighted->highlight.text, styledFont(serif, scaled(15, interfaceSize), 400),
                         scaled(21, interfaceSize), 3, colour("quote", night)});
        note(highlighted->highlight.sourceLine());
        if (model.statesMemory())
            note(QString::fromLatin1(MemoryWords::highlightLine));
    } else if (const auto* nothing = std::get_if<CaptureModel::Nothing>(&feedback)) {
        title(nothing->message);
    } else if (const auto* failed = std::get_if<CaptureModel::Failed>(&feedback)) {
        title(QStringLiteral("Couldn't ") + failed->verb + QStringLiteral(" that"));
        note(failed->reason);
    }
    return shown;
}

int CaptureCard::lineCount(const Row& row, int width) {
    QTextLayout layout(row.text, row.font);
    layOut(layout, width);
    // Empty text still takes one line. With a limit of 3, five laid-out lines count as 3.
    const int lines = std::max(1, layout.lineCount());
    return row.maxLines > 0 ? std::min(lines, row.maxLines) : lines;
}

QSize CaptureCard::sizeHint() const {
    const auto shown = rows();
    if (shown.empty())
        return {cardWidth(), 0};
    const int inner = cardWidth() - 2 * padding;
    // The gap stands between rows only. At interface size 13 a failure with a one-line title and a
    // one-line reason is 32 + 8 + 22 + 16 = 78 high.
    int height = 2 * padding + rowGap * static_cast<int>(shown.size() - 1);
    for (const Row& row : shown)
        height += lineCount(row, inner) * row.lineHeight;
    return {cardWidth(), height};
}

void CaptureCard::refresh() {
    QStringList texts;
    for (const Row& row : rows())
        texts << row.text;
    setAccessibleName(texts.join(u'\n'));
    const QSize wanted = sizeHint();
    // The size is set before the signal, so a listener already reads the new one. New text of the
    // same size sends no signal but is still repainted by update().
    if (wanted != size()) {
        setFixedSize(wanted);
        emit resized();
    }
    update();
}

void CaptureCard::paintEvent(QPaintEvent*) {
    const auto shown = rows();
    if (shown.empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool night = dark();
    QPainterPath shape;
    // The inset of a quarter is half the pen's width of 0.5, which keeps the border's stroke
    // inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), radius, radius);
    painter.fillPath(shape, colour("surface", night));
    QColor edge = colour("border", night);
    edge.setAlphaF(0.10);
    painter.setPen(QPen(edge, 0.5));
    painter.drawPath(shape);

    const int inner = width() - 2 * padding;
    qreal y = padding;
    for (const Row& row : shown) {
        painter.setPen(row.color);
        QTextLayout layout(row.text, row.font);
        layOut(layout, inner);
        const int lines = lineCount(row, inner);
        const QFontMetricsF metrics(row.font);
        // Centres the font's height within the row's fixed line height.
        const qreal lead = (row.lineHeight - metrics.height()) / 2;
        for (int i = 0; i < lines; ++i) {
            QTextLine line = layout.lineAt(i);
            const qreal top = y + i * row.lineHeight + lead;
            // Only the last line shown can be cut, and only when the layout has more lines than
            // the row may show.
            const bool cut = i == lines - 1 && layout.lineCount() > lines;
            if (cut) {
                // Takes all the text from this line's start to the end, so that there is too much
                // for the width and the ellipsis appears. simplified() turns line breaks into
                // spaces to keep it on one line.
                const QString rest = row.text.mid(line.textStart()).simplified();
                painter.setFont(row.font);
                // drawText() places text by its baseline, hence the added ascent; the line drawn
                // below is placed by its top.
                painter.drawText(QPointF(padding, top + metrics.ascent()),
                                 metrics.elidedText(rest, Qt::ElideRight, inner));
            } else {
                // draw() adds the line's own position to the point it is given, so that position
                // is taken off to keep the row's line height.
                line.draw(&painter, QPointF(padding, top - line.y()));
            }
        }
        y += lines * row.lineHeight + rowGap;
    }
}

} // namespace lumera
