/*
 * Breaks text into lines once, at construction, and answers size, drawing and range questions from
 * that one layout. The constructor settles width, limit and line distance, then lay trims the
 * text, wraps it and, past the limit, wraps it again with a shortened last line. The layout may
 * hold a line more than count, so readers of it loop to count and not to the layout's own number
 * of lines.
 */
#include "figures/LaidText.h"

#include "style/TextStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>
#include <cmath>

namespace lumera {

namespace {

constexpr QChar ellipsis(0x2026);

QTextOption options(Qt::Alignment alignment) {
    QTextOption option(alignment);
    // A word wider than the whole line breaks inside itself instead of running past the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// The text as far as it is laid out, each style cut to it.
AttributedText laidStyled(const AttributedText& text) {
    AttributedText laid{laidPart(text.text), {}};
    const int end = int(std::min(text.text.size(), mostLaidOut));
    // Ranges past the cut are dropped and one that crosses it is shortened: with end at 100, a
    // range of 30 from 90 keeps 10.
    for (QTextLayout::FormatRange range : text.formats) {
        if (range.start >= end) continue;
        range.length = std::min(range.length, end - range.start);
        laid.formats.append(range);
    }
    return laid;
}

} // namespace

LaidText::LaidText(const QString& text, const QFont& font, double width, double pitch,
                   std::optional<int> lineLimit, Qt::Alignment alignment)
    : LaidText(AttributedText{text, {}}, font, width, pitch, lineLimit, alignment) {}

LaidText::LaidText(const AttributedText& text, const QFont& font, double width, double pitch,
                   std::optional<int> lineLimit, Qt::Alignment alignment)
    : font(font), width(std::max(1.0, width)), limit(lineLimit && *lineLimit > 0 ? *lineLimit : 0),
      alignment(alignment) {
    lineHeight = QFontMetricsF(font).lineSpacing();
    // Both distances must be set before lay runs, which places each line at a multiple of step.
    step = std::max(pitch, lineHeight);
    lay(text);
}

void LaidText::lay(const AttributedText& whole) {
    const AttributedText text = laidStyled(whole);
    // Each call replaces the layout and starts count afresh, so lines taken from an earlier layout
    // must not be used after it.
    auto make = [&](const AttributedText& t) {
        layout = std::make_unique<QTextLayout>(t.text, font);
        layout->setTextOption(options(alignment));
        layout->setFormats(QList<QTextLayout::FormatRange>(t.formats.begin(), t.formats.end()));
        layout->beginLayout();
        count = 0;
        // One line past the limit tells that the text goes on; none further is laid out.
        while (limit == 0 || count <= limit) {
            QTextLine line = layout->createLine();
            if (!line.isValid()) break;
            line.setLineWidth(width);
            line.setPosition(QPointF(0, count * step));
            ++count;
        }
        layout->endLayout();
    };
    make(text);
    // An empty text still yields one line from the layout; counting none makes its height 0.
    if (text.text.isEmpty()) count = 0;
    if (limit > 0 && count > limit) {
        // Keep the lines that fit and cut the last one kept, with its own styles.
        const QTextLine last = layout->lineAt(limit - 1);
        const int start = last.textStart();
        QFontMetricsF metrics(font);
        QString rest = text.text.mid(start);
        // One character replaces one, so positions in the text still match the style ranges.
        rest.replace('\n', ' ');
        QString cut = metrics.elidedText(rest, Qt::ElideRight, width);
        // Text can pass the limit and still fit by these metrics, which ignore the styles;
        // elidedText then returns it whole, and its last character gives way to the ellipsis.
        if (!cut.endsWith(ellipsis)) cut = cut.left(cut.size() - 1) + ellipsis;
        AttributedText shortened{text.text.left(start) + cut, text.formats};
        make(shortened);
        // The ellipsis may itself wrap: drop anything past the limit.
        count = std::min(count, limit);
    }
    widest = 0;
    for (int i = 0; i < count; ++i) widest = std::max(widest, layout->lineAt(i).naturalTextWidth());
}

double LaidText::height() const { return count == 0 ? 0 : (count - 1) * step + lineHeight; }

double LaidText::naturalWidth(const AttributedText& whole, const QFont& font) {
    const AttributedText text = laidStyled(whole);
    QTextLayout layout(text.text, font);
    layout.setFormats(QList<QTextLayout::FormatRange>(text.formats.begin(), text.formats.end()));
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Asking for as many columns as the text has characters leaves only forced breaks to end a
        // line; the widest of those lines counts.
        line.setNumColumns(int(text.text.size()));
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return std::ceil(widest);
}

void LaidText::draw(QPainter& painter, QPointF topLeft, const QColor& color) const {
    painter.save();
    painter.setPen(color);
    for (int i = 0; i < count; ++i) layout->lineAt(i).draw(&painter, topLeft);
    painter.restore();
}

// Cuts the half-open range against each line: characters 5 to 15 over lines starting at 0 and 8
// give [5, 8) and [8, 15). A length of 0 gives no rectangles.
std::vector<QRectF> LaidText::rangeRects(int from, int length) const {
    std::vector<QRectF> rects;
    const int to = from + length;
    for (int i = 0; i < count; ++i) {
        const QTextLine line = layout->lineAt(i);
        const int a = std::max(from, line.textStart());
        const int b = std::min(to, line.textStart() + line.textLength());
        if (a >= b) continue;
        const double x0 = line.cursorToX(a), x1 = line.cursorToX(b);
        // In right-to-left text the later character lies further left, so the edges are put in
        // order here.
        rects.emplace_back(std::min(x0, x1), line.y(), std::abs(x1 - x0), lineHeight);
    }
    return rects;
}

} // namespace lumera
