/*
 * Turns formatted text into one Qt text layout per paragraph and paints those layouts. Laying out
 * cuts each paragraph and its formats out of the whole string, breaks it into lines and stacks
 * them downwards by the paragraph's fixed line height. Painting then only walks the finished
 * layouts, so a caller may keep them and draw again without measuring. The raise set as a format
 * property plays no part in laying out and is applied while painting.
 */
#include "Reading/Layout/AttributedString.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextOption>
#include <algorithm>

namespace lumera {

namespace {

// The formats of one paragraph, moved to its own offsets.
QList<QTextLayout::FormatRange> formatsWithin(const QList<QTextLayout::FormatRange>& all,
                                              TextRange range) {
    QList<QTextLayout::FormatRange> inside;
    for (const QTextLayout::FormatRange& format : all) {
        const qsizetype start = std::max<qsizetype>(format.start, range.location);
        // Clips the run to the paragraph, then shifts it: a run over 3 to 9 in a paragraph over 5
        // to 20 becomes start 0, length 4. Runs that merely touch the paragraph are dropped.
        const qsizetype end = std::min<qsizetype>(format.start + format.length, range.end());
        if (start >= end) continue;
        inside.append({int(start - range.location), int(end - start), format.format});
    }
    return inside;
}

QFont firstFont(const QList<QTextLayout::FormatRange>& formats) {
    return formats.isEmpty() ? QFont() : formats.front().format.font();
}

// Centres ascent plus descent in the line: height 20, ascent 12 and descent 4 put the baseline at
// top + 2 + 12. The clamp matters when glyphs are taller than the line.
double baselineIn(double top, double height, const QTextLine& line) {
    const double extent = line.ascent() + line.descent();
    const double baseline = top + (height - extent) / 2 + line.ascent();
    return std::clamp(baseline, top, top + height);
}

} // namespace

std::vector<std::unique_ptr<QTextLayout>> AttributedString::layouts(double width) const {
    std::vector<std::unique_ptr<QTextLayout>> made;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    double top = 0;
    for (const Paragraph& paragraph : paragraphs) {
        QString characters = text.mid(paragraph.range.location, paragraph.range.length);
        // The break is not shaped, so the layout can be one character shorter than the paragraph's
        // range. Engine::lay and xs allow for that difference.
        if (characters.endsWith(u'\n')) characters.chop(1);
        const auto formatsHere = formatsWithin(formats, paragraph.range);
        auto layout = std::make_unique<QTextLayout>(characters, firstFont(formatsHere));
        layout->setTextOption(option);
        layout->setFormats(formatsHere);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            // The width must be set before the baseline is worked out, since that call fills the
            // line with text and gives it its ascent and descent.
            line.setLineWidth(width);
            const double baseline = baselineIn(top, paragraph.lineHeight, line);
            line.setPosition(QPointF(0, baseline - line.ascent()));
            top += paragraph.lineHeight;
        }
        layout->endLayout();
        made.push_back(std::move(layout));
    }
    return made;
}

void AttributedString::draw(QPainter& painter, QPointF origin, double width) const {
    draw(painter, origin, layouts(width));
}

void AttributedString::draw(QPainter& painter, QPointF origin,
                            const std::vector<std::unique_ptr<QTextLayout>>& laid) {
    for (size_t p = 0; p < laid.size(); ++p) {
        const QTextLayout& layout = *laid[p];
        // Raised runs are drawn apart: hidden in place, then their glyphs moved up.
        QList<QTextLayout::FormatRange> hidden;
        std::vector<std::pair<QTextLayout::FormatRange, double>> raised;
        for (const QTextLayout::FormatRange& format : layout.formats()) {
            const double raise = format.format.doubleProperty(raiseProperty);
            if (raise == 0) continue;
            // The copy changes only the colour, so the run keeps its place in the line while the
            // original format is kept for the second pass.
            QTextLayout::FormatRange clear = format;
            clear.format.setForeground(Qt::transparent);
            hidden.append(clear);
            raised.emplace_back(format, raise);
        }
        layout.draw(&painter, origin, hidden);
        for (const auto& [format, raise] : raised) {
            const QBrush brush = format.format.foreground();
            painter.save();
            // A run without a foreground of its own is drawn with the painter's current pen; save
            // and restore keep a run's colour from reaching the next one.
            if (brush.style() != Qt::NoBrush) painter.setPen(brush.color());
            for (const QGlyphRun& run : layout.glyphRuns(format.start, format.length))
                painter.drawGlyphRun(origin + QPointF(0, -raise), run);
            painter.restore();
        }
    }
}

} // namespace lumera
