/*
 * Checks the views that draw a page's blocks, partly by the values they compute and partly by the
 * pixels they paint. Most grid tests start from scores(), change a few options and build a
 * PageGrid from them. A test of pixels gives the view its size, renders it to an image, then asks
 * geometry() at the same width where to look, so size and geometry must use one width. Pixel
 * counts are mostly lower bounds, because text and smoothed edges take part of an area, while zero
 * is used where nothing may be drawn.
 */
#include "figures/AttributedText.h"
#include "figures/DefinitionRows.h"
#include "figures/PageCitation.h"
#include "figures/PageCodeView.h"
#include "figures/PageGrid.h"
#include "style/Palette.h"
#include "style/Typography.h"

#include "app/figures/FiguresTestSupport.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::testing;

// The seconds are rounded before they are split into minutes: 59.5 becomes 60 and reads "1:00",
// not "0:60". Minutes do not roll over into hours, so 3600 reads "60:00". Negative, infinite and
// not-a-number input all give "0:00".
TEST(MinutesText, RoundsHalfAwayAndNeverGoesNegative) {
    const std::vector<std::pair<double, QString>> cases{
        {59.5, "1:00"}, {125, "2:05"}, {-3, "0:00"}, {0.4, "0:00"}, {3600, "60:00"},
        {std::nan(""), "0:00"}, {INFINITY, "0:00"}, {-INFINITY, "0:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(minutesText(seconds), text) << seconds;
}

TEST(AttributedText, CodeRunsAreSmallerPlainAndKeepTheirStrike) {
    // The middle run is code, strong and strike at once, to show which marks survive: the strike
    // does, the strong weight does not.
    const auto made = attributedText({lumera::Run{"a ", Marks::strong}, lumera::Run{"b", Marks::code | Marks::strong | Marks::strike},
                                      lumera::Run{" c", Marks::emphasis}},
                                     13, Faces::Weight::regular);
    ASSERT_EQ(made.text, "a b c");
    ASSERT_EQ(made.formats.size(), 3);
    const QFont strong = made.formats[0].format.font();
    const QFont code = made.formats[1].format.font();
    const QFont emphasis = made.formats[2].format.font();
    EXPECT_EQ(strong.weight(), QFont::DemiBold);
    // The text was asked for at 13, and code is set one point below that.
    EXPECT_EQ(code.pointSizeF(), Typography::shared().codeFont(12).pointSizeF());
    EXPECT_LT(code.weight(), QFont::DemiBold);
    EXPECT_FALSE(code.italic());
    EXPECT_TRUE(code.strikeOut());
    EXPECT_TRUE(emphasis.italic());
    // "a " takes positions 0 and 1, so the code run starts at 2.
    EXPECT_EQ(made.formats[1].start, 2);
    EXPECT_EQ(made.formats[1].length, 1);
}

TEST(CitationBadge, OneSymbolPerMarkAndNothingWhenHidden) {
    EXPECT_FALSE(citationBadge(false, CitationMark::sourced));
    // Failed and unchecked share one symbol, as do changed and gone, so only the label tells those
    // pairs apart. The filled circle is 6 points where the other symbols are 9.
    const std::vector<std::tuple<CitationMark, QString, double, QString>> cases{
        {CitationMark::sourced, "circle.fill", 6, "Sourced"},
        {CitationMark::inference, "circle", 9, "Inference"},
        {CitationMark::failed, "exclamationmark", 9, "Not verified"},
        {CitationMark::unchecked, "exclamationmark", 9, "Not checked"},
        {CitationMark::changed, "triangle", 9, "Changed"},
        {CitationMark::gone, "triangle", 9, "Source gone"}};
    for (const auto& [mark, symbol, size, label] : cases) {
        const auto badge = citationBadge(true, mark);
        ASSERT_TRUE(badge);
        EXPECT_EQ(badge->symbol, symbol);
        EXPECT_EQ(badge->pointSize, size);
        EXPECT_EQ(badge->label, label);
    }
}

namespace {

// The smallest useful grid: a text column, a number column and one body row. It is returned by
// value, so each test can change its copy freely.
PageGrid::Options scores() {
    PageGrid::Options options;
    options.header = {"Name", "Score"};
    options.rows = {{"Ann", "3"}};
    options.numeric = {false, true};
    options.line = Palette::color(Palette::rule);
    return options;
}

} // namespace

TEST(PageGrid, ColumnAlignmentPrefersTheDocumentThenNumbers) {
    PageGrid::Options options = scores();
    options.header = {"A", "B", "C", "D"};
    // Both lists are shorter than the header on purpose. Column 2 is numeric, but the document's
    // centre wins; column 1 has no alignment of its own and trails as a number. Column 3 is past
    // both lists and leads, as do -1 and 9, which are no columns at all.
    options.numeric = {false, true, true};
    options.alignments = {std::nullopt, std::nullopt, TableDetail::Alignment::center};
    const PageGrid grid(options);
    using A = TableDetail::Alignment;
    const std::vector<std::pair<int, A>> cases{
        {-1, A::leading}, {0, A::leading}, {1, A::trailing}, {2, A::center}, {3, A::leading}, {9, A::leading}};
    for (const auto& [column, alignment] : cases) EXPECT_EQ(grid.columnAlignment(column), alignment) << column;
}

TEST(PageGrid, ReadsAsOneElementWithEveryCell) {
    PageGrid::Options options = scores();
    // Cells are joined by a comma and rows by a full stop, with the header read as the first row.
    EXPECT_EQ(PageGrid(options).accessibleName(), "Name, Score. Ann, 3");
    // Cells past the header are not drawn but are still read.
    options.rows = {{"Ann", "3", "extra"}, {"Bo"}};
    EXPECT_EQ(PageGrid(options).accessibilityLabel(), "Name, Score. Ann, 3, extra. Bo");
}

TEST(PageGrid, RowsFollowTheLayoutPitchAndTheFirstColumnTakesTheRest) {
    PageGrid::Options options = scores();
    options.rows = {{"Ann", "3"}, {"Bo", "12"}};
    const PageGrid grid(options);
    const auto g = grid.geometry(400);
    ASSERT_EQ(g.cells.size(), 2u);
    // A header line, 4 pt below it, then a 1 pt rule and a 24 pt row per body row: what the
    // layout keeps for a grid.
    EXPECT_DOUBLE_EQ(g.headerHeight, 24);
    EXPECT_DOUBLE_EQ(g.height, 24 + 2 * 25);
    // The badge's room comes off the left before the columns share the width, so the first column
    // does not start at 0. The two widths and the one gap between them use up the rest of 400
    // exactly.
    EXPECT_DOUBLE_EQ(g.columnX[0], CitationBadge::room);
    EXPECT_DOUBLE_EQ(g.columnWidth[0] + g.columnWidth[1] + PageGrid::columnGap, 400 - CitationBadge::room);
    EXPECT_GT(g.columnWidth[0], g.columnWidth[1]);
}

TEST(PageGrid, EmptyHeaderAndZeroWidthDrawOnlyRules) {
    PageGrid::Options options = scores();
    options.header = {};
    PageGrid grid(options);
    // Columns come from the header, so without one the body row has no cells, even though its two
    // strings are still in the options.
    EXPECT_TRUE(grid.geometry(0).cells[0].empty());
    grid.resize(200, grid.heightForWidth(200));
    const QImage image = rendered(grid);
    // With no header the first rule lies at the very top. The bound is 150 and not 200 because the
    // badge's room at the left carries no rule.
    EXPECT_GT(pixelsNear(image, {0, 0, 200, 1}, Palette::color(Palette::rule), 10), 150);
    EXPECT_EQ(inkIn(image, {0, 2, 200, 20}), 0);
    PageGrid narrow(scores());
    narrow.resize(0, 40);
    EXPECT_NO_FATAL_FAILURE(rendered(narrow));
    // At width 0 the badge's room and the column gap are already more than there is, so widths
    // must stop at zero and not go negative.
    for (double w : narrow.geometry(0).columnWidth) EXPECT_GE(w, 0);
}

TEST(PageGrid, RulesRunUnderTheColumnsAndNeverIntoTheBadgesRoom) {
    PageGrid::Options options = scores();
    options.rows = {{"Ann", "3"}, {"Bo", "4"}};
    // Pure red stands well apart from the other colours, so with a tolerance of 10 only the rules
    // are counted.
    options.line = QColor(255, 0, 0);
    for (int width : {120, 300, 640}) {
        PageGrid grid(options);
        grid.resize(width, grid.heightForWidth(width));
        const QImage image = rendered(grid);
        const auto g = grid.geometry(width);
        for (double y : g.ruleY) {
            const int row = int(y);
            const int room = int(CitationBadge::room);
            EXPECT_EQ(pixelsNear(image, {0, row, room, 1}, options.line, 10), 0) << width;
            // An exact count: every pixel from the badge's room to the right edge belongs to the
            // rule, so a gap between columns would fail it.
            EXPECT_EQ(pixelsNear(image, {room, row, width - room, 1}, options.line, 10), width - room)
                << width;
        }
    }
}

TEST(PageGrid, ARowCardDrawsEveryBodyCellWhereItChooses) {
    PageGrid::Options options = scores();
    options.rows = {{"Ann", "3"}, {"Bo", "4"}};
    std::vector<std::pair<int, QRectF>> asked;
    const QColor card = Palette::color(Palette::claude);
    // Row 0's card hides its cells; row 1's lays a fill under them.
    options.rowCard = [&](int row, QPainter& painter, const QRectF& cell,
                          const std::function<void()>& drawCell) {
        // Cells are asked for row by row, so of the four entries the first is row 0, column 0 and
        // the last is row 1, column 1.
        asked.emplace_back(row, cell);
        if (row == 0) return;
        // The fill has to come before drawCell(), or it would cover the text.
        painter.fillRect(cell, card);
        drawCell();
    };
    PageGrid grid(options);
    grid.resize(300, grid.heightForWidth(300));
    const QImage image = rendered(grid);
    const auto g = grid.geometry(300);
    ASSERT_EQ(asked.size(), 4u) << "every body cell, header excluded";
    EXPECT_EQ(asked[0], std::make_pair(0, g.cells[0][0]));
    EXPECT_EQ(asked[3], std::make_pair(1, g.cells[1][1]));
    const QRect hidden = g.cells[0][0].toRect();
    EXPECT_EQ(inkIn(image, hidden), 0) << "a cell the card does not draw is not drawn";
    // One pixel is taken off each side, so edges that fall between pixels do not count.
    const QRect carded = g.cells[1][0].toRect().adjusted(1, 1, -1, -1);
    EXPECT_GT(pixelsNear(image, carded, card, 6), carded.width() * carded.height() / 2);
    EXPECT_GT(pixelsNear(image, carded, Palette::color(Palette::pageText), 60), 5)
        << "the cell's text over the card's fill";
}

TEST(PageGrid, TotalRowsAreSemiboldIncludingStyledRuns) {
    PageGrid::Options options = scores();
    // The spaces and the small letters are deliberate: the label still has to make this a total
    // row.
    options.rows = {{"Ann", "30"}, {"  total ", "30"}};
    options.styled = [](int row, int column) -> std::optional<std::vector<lumera::Run>> {
        // The run carries no marks, so any extra weight in this cell comes from the row and not
        // from the run.
        if (row == 1 && column == 1) return std::vector<lumera::Run>{lumera::Run{"30"}};
        return std::nullopt;
    };
    PageGrid grid(options);
    grid.resize(300, grid.heightForWidth(300));
    const QImage image = rendered(grid);
    const auto g = grid.geometry(300);
    // The same figures take more ink on the total row.
    EXPECT_GT(inkIn(image, g.cells[1][1].toRect()), inkIn(image, g.cells[0][1].toRect()));
}

TEST(PageGrid, ACitedRowTintsWhenShownBadgesItsFirstCellAndTakesTheClick) {
    int clicks = 0;
    bool shown = true;
    PageGrid::Options options = scores();
    options.rows = {{"Ann", "3"}, {"Bo", "4"}};
    options.citation = [&](int row) -> std::optional<PageCitation> {
        // An empty result means the row is not cited: no wash, no badge.
        if (row != 0) return std::nullopt;
        return PageCitation{CitationMark::sourced, shown, [&] { ++clicks; }};
    };
    QWidget holder;
    auto* grid = new PageGrid(options, &holder);
    holder.resize(300, 120);
    grid->resize(300, grid->heightForWidth(300));
    const auto g = grid->geometry(300);
    const QImage image = rendered(*grid);
    const QColor tint = Palette::color(Palette::claude);
    const QRect cited = g.cells[0][1].toRect().adjusted(1, 1, -1, -1);
    const QRect plain = g.cells[1][1].toRect().adjusted(1, 1, -1, -1);
    // The expected colour is the tint laid over the page, not Claude's colour itself, which is
    // what the badge is compared with.
    const QColor wash = overPage(Palette::claude, CitedRegions::tint);
    // The shown row is washed in Claude's colour; the other row is not.
    EXPECT_GT(pixelsNear(image, cited, wash, 6), cited.width() * cited.height() / 2);
    EXPECT_EQ(pixelsNear(image, plain, wash, 6), 0);
    // The badge sits in the room left of the first column.
    const QRect badge = CitedRegions::badgeRect(g.cells[0][0]).toRect();
    EXPECT_GT(pixelsNear(image, badge, tint, 60), 4);
    EXPECT_EQ(pixelsNear(image, CitedRegions::badgeRect(g.cells[1][0]).toRect(), tint, 60), 0);

    // The click lands in the second column, away from the badge: the whole row takes it.
    QTest::mouseClick(grid, Qt::LeftButton, {}, g.cells[0][1].center().toPoint());
    EXPECT_EQ(clicks, 1);
    // A press on the cited row released on another row is no click.
    QTest::mousePress(grid, Qt::LeftButton, {}, g.cells[0][0].center().toPoint());
    QTest::mouseRelease(grid, Qt::LeftButton, {}, g.cells[1][0].center().toPoint());
    EXPECT_EQ(clicks, 1);

    // Not shown: no wash, the badge and the click stay.
    shown = false;
    // The citation callback reads the flag when it is called, so this grid, built after the
    // change, gets a citation that is not shown. Its rows and width are the same, so the
    // rectangles measured above still fit.
    PageGrid quiet(options);
    quiet.resize(300, quiet.heightForWidth(300));
    const QImage calm = rendered(quiet);
    EXPECT_EQ(pixelsNear(calm, cited, wash, 6), 0);
    EXPECT_GT(pixelsNear(calm, badge, tint, 60), 4);
}

// A screen reader meets each cited row as one button named by the row, its mark as its value,
// selected while its claim shows; the uncited rows and the row's other cells are no element.
TEST(PageGrid, EachCitedRowIsAButtonAScreenReaderCanPress) {
    std::vector<int> pressed;
    PageGrid::Options options = scores();
    // The uncited row is in the middle, so child numbers and row numbers part: child 1 is row 2.
    options.rows = {{"Ann", "3"}, {"Bo", "4"}, {"Cy", "5"}};
    options.citation = [&](int row) -> std::optional<PageCitation> {
        if (row == 1) return std::nullopt;
        // The row is captured by value because the action runs long after this callback has
        // returned; the list is captured by reference to collect the presses.
        return PageCitation{row == 0 ? CitationMark::sourced : CitationMark::inference, row == 0,
                            [&pressed, row] { pressed.push_back(row); }};
    };
    PageGrid grid(options);
    grid.resize(300, grid.heightForWidth(300));
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(read, nullptr);
    // The grid's own name still holds every row, including the uncited one that is no child.
    EXPECT_EQ(read->text(QAccessible::Name), "Name, Score. Ann, 3. Bo, 4. Cy, 5");
    ASSERT_EQ(read->childCount(), 2);
    const struct {
        const char* name;
        const char* mark;
        bool selected;
    } rows[] = {{"Ann, 3", "Sourced", true}, {"Cy, 5", "Inference", false}};
    for (int i = 0; i < 2; ++i) {
        QAccessibleInterface* row = read->child(i);
        EXPECT_EQ(row->role(), QAccessible::Button);
        EXPECT_EQ(row->text(QAccessible::Name), rows[i].name);
        EXPECT_EQ(row->text(QAccessible::Value), rows[i].mark);
        EXPECT_EQ(row->state().selected, rows[i].selected) << i;
        EXPECT_EQ(row->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    }
    // Pressed in reverse order, so the expected {2, 0} shows that each button runs the action of
    // its own row.
    read->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    read->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(pressed, (std::vector<int>{2, 0}));
}

TEST(PageCodeView, KeepsEveryLineItsHeightInAnInsetWell) {
    PageCodeView code({"int a;", "", "return a;"}, 12, 17);
    // Three lines of 17 and 20 of padding make 71. The text starts 10 down, so the lines begin at
    // 10, 27 and 44, which the samples below rely on.
    EXPECT_EQ(code.sizeHint().height(), 20 + 3 * 17);
    EXPECT_EQ(code.accessibleName(), "int a;\n\nreturn a;");
    code.resize(240, code.sizeHint().height());
    const QImage image = rendered(code);
    // The well fills the box except its rounded corners.
    EXPECT_GT(pixelsNear(image, {20, 2, 40, 4}, Palette::color(Palette::inset), 6), 100);
    EXPECT_EQ(inkIn(image, {0, 0, 1, 1}), 0);
    // The empty middle line draws nothing; the lines around it do.
    const QColor ink = Palette::color(Palette::pageText);
    EXPECT_GT(pixelsNear(image, {12, 10, 100, 17}, ink, 120), 5);
    // The sample runs from 28 to 43, just inside the middle line's 27 to 44, so strokes of its
    // neighbours stay out.
    EXPECT_EQ(pixelsNear(image, {12, 28, 100, 15}, ink, 120), 0);
    EXPECT_GT(pixelsNear(image, {12, 44, 100, 17}, ink, 120), 5);
    PageCodeView empty({}, 12, 17);
    // With no lines only the padding is left.
    EXPECT_EQ(empty.sizeHint().height(), 20);
}

TEST(DefinitionRows, EachRectangleShowsItsBodyRow) {
    // The first row is the header and is skipped, so rectangle 0 shows "Alone". Cells after the
    // term are joined by a middle dot, and an empty row gives two empty texts.
    const std::vector<std::vector<QString>> rows{
        {"Term", "Meaning"}, {"Alone"}, {"Four", "a", "b", "c"}, {}};
    std::vector<QRectF> rects{{0, 0, 300, 20}, {0, 25, 300, 20}, {0, 50, 300, 20}, {0, 75, 300, 20}};
    DefinitionRows view(rows, rects, LayoutStyle{}, {});
    using P = std::pair<QString, QString>;
    EXPECT_EQ(view.texts(0), P("Alone", ""));
    EXPECT_EQ(view.texts(1), P("Four", "a \u00B7 b \u00B7 c"));
    EXPECT_EQ(view.texts(2), P());
    // More rectangles than body rows: the extra ones stay empty.
    EXPECT_EQ(view.texts(3), P());
    // An index below the range is answered with empty texts as well.
    EXPECT_EQ(view.texts(-1), P());
}
