/*
 * Measures, draws and cites a table whose contents arrive in one set of options. Everything hangs
 * on geometry(): the height for a width, the citation regions and the painting each work it out
 * anew from the width. Body cells are measured and drawn with the same text and font from cell(),
 * and with the same pitch and line limit; changing one side alone would make text and row heights
 * disagree.
 */
#include "figures/PageGrid.h"

#include "Reading/TableGrid.h"
#include "figures/FigureSymbols.h"
#include "figures/LaidText.h"
#include "style/Palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <cmath>

namespace lumera {

struct PageGrid::Cell {
    AttributedText text;
    QFont font;
};

namespace {

QFont headerFont() {
    QFont font = Faces::asTyped(Faces::systemFont(PageGrid::headerSize, Faces::Weight::semibold,
                                                  Faces::Design::standard));
    font.setLetterSpacing(QFont::AbsoluteSpacing, PageGrid::headerTracking);
    return font;
}

Qt::Alignment textAlignment(TableDetail::Alignment alignment) {
    switch (alignment) {
    case TableDetail::Alignment::center: return Qt::AlignHCenter;
    case TableDetail::Alignment::trailing: return Qt::AlignRight;
    case TableDetail::Alignment::leading: break;
    }
    return Qt::AlignLeft;
}

} // namespace

PageGrid::PageGrid(Options options, QWidget* parent) : CitedView(parent), given(std::move(options)) {
    // Gets an entry for every row, empty where there is no citation, because placeCitations and
    // drawCell index it by row without a check.
    for (int r = 0; r < int(given.rows.size()); ++r)
        rowCitations.push_back(given.citation ? given.citation(r) : std::nullopt);
    setAccessibleName(accessibilityLabel());
    setMouseTracking(true);
}

// An explicit alignment wins over the numeric flag, and either list may be shorter than the
// header. A numeric column marked center is centred; one with no alignment is set trailing.
PageGrid::Alignment PageGrid::columnAlignment(int column) const {
    if (column < 0) return Alignment::leading;
    const auto c = size_t(column);
    if (c < given.alignments.size() && given.alignments[c]) return *given.alignments[c];
    if (c < given.numeric.size() && given.numeric[c]) return Alignment::trailing;
    return Alignment::leading;
}

QString PageGrid::accessibilityLabel() const {
    QStringList parts;
    parts << QStringList(given.header.begin(), given.header.end()).join(QStringLiteral(", "));
    for (const auto& row : given.rows)
        parts << QStringList(row.begin(), row.end()).join(QStringLiteral(", "));
    return parts.join(QStringLiteral(". "));
}

// The row must exist but may be shorter than the header: column 2 of a two-cell row comes back
// with a font and no text, and styled is not asked. Otherwise styled runs, when there are any,
// replace the plain string.
PageGrid::Cell PageGrid::cell(int row, int column) const {
    const auto& cells = given.rows[size_t(row)];
    const bool total = TableGrid::isTotal(cells);
    const auto weight = total ? Faces::Weight::semibold : Faces::Weight::regular;
    Cell made{{}, Faces::asTyped(Faces::systemFont(given.size, weight, Faces::Design::standard))};
    if (size_t(column) >= cells.size()) return made;
    if (given.styled)
        if (auto runs = given.styled(row, column)) {
            made.text = attributedText(*runs, given.size, weight);
            return made;
        }
    made.text.text = cells[size_t(column)];
    return made;
}

double PageGrid::naturalWidth(int column) const {
    // Measured in capitals and in the header font, as paintEvent draws it; the title as given
    // could measure too narrow.
    const QString title = given.header[size_t(column)].toUpper();
    double widest = LaidText::naturalWidth({title, {}}, headerFont());
    for (int r = 0; r < int(given.rows.size()); ++r) {
        const Cell c = cell(r, column);
        widest = std::max(widest, LaidText::naturalWidth(c.text, c.font));
    }
    return widest;
}

double PageGrid::cellHeight(const Cell& cell, double width) const {
    const LaidText laid(cell.text, cell.font, width, pitch, given.lineLimit);
    return std::max(pitch, laid.height());
}

PageGrid::Geometry PageGrid::geometry(double width) const {
    Geometry g;
    const int columns = int(given.header.size());
    const double inner = std::max(0.0, width - CitationBadge::room);
    double others = 0;
    for (int c = 1; c < columns; ++c) {
        g.columnWidth.push_back(naturalWidth(c));
        others += g.columnWidth.back();
    }
    const double gaps = columnGap * std::max(0, columns - 1);
    // With 300 inside, natural widths of 100, 60 and 40 and gaps of 20, the first column takes 300
    // - 100 - 20 = 180. At 170 inside it alone shrinks, to 50; the others keep their widths until
    // it would fall below zero.
    double first = inner - others - gaps;
    if (first < 0 && others > 0) {
        // Too narrow for the natural widths: every column gives up room in proportion.
        const double scale = std::max(0.0, inner - gaps) / (others + naturalWidth(0));
        // At 110 inside, the same columns scale by (110 - 20) / 200 = 0.45, to 45, 27 and 18,
        // which with the gaps fill 110 again.
        for (double& w : g.columnWidth) w *= scale;
        first = naturalWidth(0) * scale;
    }
    if (columns > 0) g.columnWidth.insert(g.columnWidth.begin(), std::max(0.0, first));
    double x = CitationBadge::room;
    for (double w : g.columnWidth) {
        g.columnX.push_back(x);
        x += w + columnGap;
    }
    g.ruleLeft = CitationBadge::room;
    g.ruleRight = std::max(g.ruleLeft, width);
    double y = 0;
    if (columns > 0) y = pitch + headerBelow;
    g.headerHeight = y;
    // The header takes 20 + 4 = 24, so the first rule is at 24 and its cells start at 25. A
    // one-line row is 20 + 2 * 2 = 24 high, which puts the next rule at 49. The tallest cell must
    // be known before any rectangle is made, since the whole row shares its height.
    for (int r = 0; r < int(given.rows.size()); ++r) {
        g.ruleY.push_back(y);
        y += rule;
        double tallest = pitch;
        for (int c = 0; c < columns; ++c)
            tallest = std::max(tallest, cellHeight(cell(r, c), g.columnWidth[size_t(c)]));
        std::vector<QRectF> row;
        for (int c = 0; c < columns; ++c)
            row.emplace_back(g.columnX[size_t(c)], y, g.columnWidth[size_t(c)],
                             tallest + 2 * cellPad);
        g.cells.push_back(std::move(row));
        y += tallest + 2 * cellPad;
    }
    g.height = y;
    return g;
}

int PageGrid::heightForWidth(int width) const { return int(std::ceil(geometry(width).height)); }

QSize PageGrid::sizeHint() const { return {320, heightForWidth(320)}; }

// Each cell carries its row's citation, but the text of the whole row goes with the first cell
// only, so it is handed over once per row.
void PageGrid::placeCitations() {
    const Geometry g = geometry(width());
    for (size_t r = 0; r < g.cells.size(); ++r)
        for (size_t c = 0; c < g.cells[r].size(); ++c)
            regions.add(g.cells[r][c], rowCitations[r], c == 0,
                        c == 0 ? std::optional(QStringList(given.rows[r].begin(), given.rows[r].end())
                                                   .join(QStringLiteral(", ")))
                               : std::nullopt);
}

// One body cell in its padded rectangle: the row's tint, its text and, in the first
// column, the row's badge.
void PageGrid::drawCell(QPainter& painter, const Geometry& g, int row, int column) const {
    const QRectF padded = g.cells[size_t(row)][size_t(column)];
    const auto& citation = rowCitations[size_t(row)];
    if (citation && citation->shown)
        painter.fillRect(padded, Palette::color(Palette::claude, CitedRegions::tint));
    const QRectF box = padded.adjusted(0, cellPad, 0, -cellPad);
    const Cell content = cell(row, column);
    const LaidText laid(content.text, content.font, box.width(), pitch, given.lineLimit,
                        textAlignment(columnAlignment(column)));
    // Text 16 high is moved down by 2 to sit centred in the pitch of 20; text taller than the
    // pitch starts at the top. A taller neighbour does not move it.
    const double top = box.top() + (std::max(pitch, laid.height()) - laid.height()) / 2;
    laid.draw(painter, {box.left(), top}, Palette::color(Palette::pageText));
    if (citation && column == 0) {
        const auto badge = citationBadge(true, citation->mark);
        FigureSymbols::draw(painter, CitedRegions::badgeRect(padded), badge->symbol,
                            Palette::color(Palette::claude), badge->pointSize);
    }
}

void PageGrid::paintEvent(QPaintEvent*) {
    if (width() <= 0) return;
    QPainter painter(this);
    const Geometry g = geometry(width());
    ensurePlaced();
    const QFont header = headerFont();
    const QColor secondary = Palette::color(Palette::secondary);
    for (int c = 0; c < int(given.header.size()); ++c) {
        const LaidText title(given.header[size_t(c)].toUpper(), header, g.columnWidth[size_t(c)],
                             pitch, 1, textAlignment(columnAlignment(c)));
        const double top = (pitch - title.height()) / 2;
        title.draw(painter, {g.columnX[size_t(c)], top}, secondary);
    }
    for (size_t r = 0; r < g.cells.size(); ++r) {
        painter.fillRect(QRectF(g.ruleLeft, g.ruleY[r], g.ruleRight - g.ruleLeft, rule), given.line);
        for (size_t c = 0; c < g.cells[r].size(); ++c) {
            const int row = int(r), column = int(c);
            if (!given.rowCard) {
                drawCell(painter, g, row, column);
                continue;
            }
            // The card may change the painter: the outer save keeps that from the next cell, and
            // the inner one gives the card its own state back after drawCell. The callback refers
            // to locals of this loop, so it must not be kept after rowCard returns.
            painter.save();
            given.rowCard(row, painter, g.cells[r][c], [&] {
                painter.save();
                drawCell(painter, g, row, column);
                painter.restore();
            });
            painter.restore();
        }
    }
}

} // namespace lumera
