/*
 * Draws a table's body rows in two columns, with painting and hit regions built on the same two
 * helpers: texts(i) for the words and cells(i) for the places. Row rectangles and table rows are
 * matched by index, and the step over the header is made in texts() alone. Cells follow the
 * widget's current width, while their tops and heights stay as the layout gave them.
 */
#include "figures/DefinitionRows.h"

#include "Reading/Layout/SectionLayouter.h"
#include "figures/LaidText.h"
#include "style/Palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <cmath>

namespace lumera {

DefinitionRows::DefinitionRows(std::vector<std::vector<QString>> rows, std::vector<QRectF> rects,
                               LayoutStyle style, Citation citation, QWidget* parent)
    : CitedView(parent), rows(std::move(rows)), rects(std::move(rects)), style(std::move(style)) {
    // `this->` matters: the parameter `rects` has already been moved from. One entry is stored per
    // rectangle, null without a callback, so placeCitations() can index `citations` by rectangle.
    for (int i = 0; i < int(this->rects.size()); ++i)
        citations.push_back(citation ? citation(i) : std::nullopt);
    QStringList spoken;
    for (int i = 0; i < int(this->rects.size()); ++i) {
        const auto [term, definition] = texts(i);
        if (!term.isEmpty() || !definition.isEmpty()) spoken << term + QStringLiteral(": ") + definition;
    }
    setAccessibleName(spoken.join(QStringLiteral(". ")));
}

std::pair<QString, QString> DefinitionRows::texts(int i) const {
    const size_t r = size_t(i) + 1; // the header row is not shown
    if (i < 0 || r >= rows.size()) return {};
    const auto& row = rows[r];
    if (row.empty()) return {};
    // Cells after the first are joined: a row of a, b, c gives the term "a" and the definition "b
    // · c", and a row of one cell gives an empty definition.
    const QString definition =
        QStringList(row.begin() + 1, row.end()).join(QStringLiteral(" \u00B7 "));
    return {row.front(), definition};
}

std::pair<QRectF, QRectF> DefinitionRows::cells(int i) const {
    const QRectF& rect = rects[size_t(i)];
    const double x = CitationBadge::room;
    const double label = std::max(0.0, style.table.label);
    // The definition takes what is left, and a narrow widget gives it width 0 rather than a
    // negative one. If the room were 20, the label 80 and the gap 10, a width of 300 would leave
    // it 190, starting at 110.
    const double rest = std::max(0.0, width() - x - label - style.table.gap);
    return {QRectF(x, rect.top(), label, rect.height()),
            QRectF(x + label + style.table.gap, rect.top(), rest, rect.height())};
}

// The space added to a font's line spacing to reach the table's line: a line of 20 with ascent
// plus descent of 16 adds 4. A font taller than the line adds 0, so its lines are not squeezed
// together.
double DefinitionRows::extraSpacing(const QFont& font) const {
    const QFontMetricsF metrics(font);
    return std::max(0.0, style.table.line - (metrics.ascent() + metrics.descent()));
}

QSize DefinitionRows::sizeHint() const {
    double bottom = 0;
    for (const QRectF& rect : rects) bottom = std::max(bottom, rect.bottom());
    return {320, int(std::ceil(bottom))};
}

void DefinitionRows::placeCitations() {
    for (int i = 0; i < int(rects.size()); ++i) {
        const auto [term, definition] = cells(i);
        const auto [said, meant] = texts(i);
        regions.add(term, citations[size_t(i)], true,
                    said.isEmpty() && meant.isEmpty() ? QString() : said + QStringLiteral(": ") + meant);
        regions.add(definition, citations[size_t(i)], false);
    }
}

void DefinitionRows::paintEvent(QPaintEvent*) {
    if (width() <= 0) return;
    QPainter painter(this);
    ensurePlaced();
    // Tints are painted before the text and badges after it, since each drawing covers what is
    // already there.
    regions.paintTints(painter);
    const QFont keyFont = SectionLayouter::font(style.table.key);
    const QFont textFont = SectionLayouter::font(style.table.text);
    const QColor color = Palette::color(Palette::pageText);
    for (int i = 0; i < int(rects.size()); ++i) {
        const auto [term, definition] = texts(i);
        const auto [termCell, definitionCell] = cells(i);
        // Wrapped lines keep the table's line height; cells grow rather than cut.
        const LaidText key(term, keyFont, termCell.width(),
                           QFontMetricsF(keyFont).lineSpacing() + extraSpacing(keyFont));
        const LaidText text(definition, textFont, definitionCell.width(),
                            QFontMetricsF(textFont).lineSpacing() + extraSpacing(textFont));
        key.draw(painter, termCell.topLeft(), color);
        text.draw(painter, definitionCell.topLeft(), color);
    }
    regions.paintBadges(painter);
}

} // namespace lumera
