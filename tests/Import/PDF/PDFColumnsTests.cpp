/*
 * Checks how positions of text on a page become rows, segments, columns and tables, with expected
 * values that follow from the coordinates in each test. Pieces are fed to rows(), while ready-made
 * segments skip that step and go straight to Columns, columnStarts() and tables(). A table's cells
 * are not taken from the segments but read back from the page through a callback, so a table test
 * has to place words on a FakePage as well as build the rows. tables() also takes the lines it
 * uses out of the rows it is given, which is why several tests look at what stays behind.
 */
#include "Import/PDF/PDFColumns.h"

#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::PDFPageReader;

namespace {

// Sizes and marks hold one entry per character, so both are filled to the length of the text.
// Without given starts the piece has a single one, at its left edge.
Piece piece(const QString& text, const QRectF& frame, double size = 10, std::vector<double> starts = {}) {
    Piece p;
    p.text = text;
    p.frame = frame;
    p.sizes.assign(std::size_t(text.size()), size);
    p.marks.assign(std::size_t(text.size()), Marks());
    p.starts = starts.empty() ? std::vector<double>{frame.left()} : starts;
    return p;
}

// The starts are what make a segment look like cells: {72, 200} is one segment with two cells
// inside, while the default is a single start at the left edge. The frame is taken as given and
// need not fit the text.
Segment segment(const QString& text, const QRectF& frame, std::vector<double> starts = {},
                double mono = 0) {
    PDFLine line;
    line.runs = {{text, 10, {}}};
    line.frame = frame;
    line.size = 10;
    line.mono = mono;
    line.starts = starts.empty() ? std::vector<double>{frame.left()} : starts;
    return {line};
}

// Words placed on an upright letter page; a rectangle's text is the words whose middles lie
// in it, one line per row of words.
struct FakePage {
    PageSpace space{QRectF(0, 0, 612, 792), 0};
    std::vector<std::pair<QRectF, QString>> words; // displayed frames

    // The returned function keeps a pointer to this page, so the page must outlive it and stay
    // where it is. Words are looked up at each call, not copied when the function is made.
    TextInRect textIn() const {
        return [this](const QRectF& pdf) -> std::optional<QString> {
            // The rectangle arrives in PDF coordinates and the words are stored in displayed ones,
            // so it is converted before the two are compared.
            const QRectF shown = space.displayed(pdf);
            QString text;
            double lastTop = -1;
            for (const auto& [frame, word] : words) {
                if (!shown.contains(frame.center())) continue;
                // Words are joined in the order they were added, not by position: the same top as
                // the word before gives a space, any other top a new line. A test must therefore
                // add the words of one cell in reading order.
                if (!text.isEmpty()) text += lastTop == frame.top() ? u' ' : u'\n';
                text += word;
                lastTop = frame.top();
            }
            // A rectangle without words gives no value rather than an empty string.
            if (text.isEmpty()) return std::nullopt;
            return text;
        };
    }
};

// Flattens the rows, so the borders between them are lost; a test that cares about them checks the
// number of rows too.
std::vector<QString> texts(const Rows& rows) {
    std::vector<QString> found;
    for (const auto& row : rows)
        for (const Segment& s : row)
            found.push_back(s.line.text());
    return found;
}

// A table-like row: cells at the given x, each its own word on the page and one segment with
// inner starts.
std::vector<Segment> tableRow(FakePage& page, double top, const std::vector<std::pair<double, QString>>& cells) {
    // An empty cell still adds its start but puts no word on the page, so the row keeps its column
    // positions while that cell reads back empty.
    std::vector<double> starts;
    QString text;
    for (const auto& [x, cell] : cells) {
        starts.push_back(x);
        text += (text.isEmpty() ? "" : " ") + cell;
        if (!cell.isEmpty()) page.words.push_back({QRectF(x, top, 40, 10), cell});
    }
    // The last cell is taken to be 40 wide, like its word: cells at 72 and 200 give a frame from
    // 72 to 240. There must be at least one cell.
    return {segment(text, QRectF(cells.front().first, top, cells.back().first + 40 - cells.front().first, 10),
                    starts)};
}

} // namespace

TEST(RowsTests, OverlapWithTheTallestDecides) {
    // Exactly half of the smaller height overlaps: one row.
    Rows r = rows({piece("a", {50, 100, 40, 10}), piece("b", {100, 105, 40, 10})});
    EXPECT_EQ(r.size(), 1u);
    // Overlapping the tallest by less opens a row, even when a shorter piece overlaps more.
    r = rows({piece("tall", {50, 100, 40, 20}), piece("short", {100, 116, 40, 6}),
              piece("next", {200, 119, 40, 6})});
    // "next" covers 119 to 125. It shares only 1 point with the tall piece, less than half of its
    // own 6, but 3 points with the short one, which would be enough if that one were asked.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(texts(r), (std::vector<QString>{"tall short", "next"}));
    EXPECT_TRUE(rows({}).empty());
}

TEST(RowsTests, SegmentsBreakAtWideGaps) {
    struct Case {
        double gap;
        std::size_t segments;
    };
    // The gap runs from the first piece's right edge at 90 to the second's left edge. With this 10
    // point type 15 is the first width that breaks; a negative gap, where the pieces overlap,
    // joins them.
    for (const Case& c : {Case{14.9, 1}, Case{15, 2}, Case{-3, 1}}) {
        const Rows r = rows({piece("left", {50, 100, 40, 10}), piece("right", {90 + c.gap, 100, 40, 10})});
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].size(), c.segments) << c.gap;
    }
    // Segments come out left to right whatever order the pieces came in.
    const Rows r = rows({piece("second", {300, 100, 40, 10}), piece("first", {50, 100, 40, 10})});
    EXPECT_EQ(texts(r), (std::vector<QString>{"first", "second"}));
}

namespace {

// `left` lines in a column at x 50..250, `right` lines at 330..530, and `crossing` lines
// from 50 to 530, one per row.
Rows columnRows(int left, int right, int crossing) {
    // Rows are 12 apart and 10 high, and each holds one line, so the three counts add up to the
    // number of lines Columns has to judge.
    Rows made;
    double y = 50;
    for (int i = 0; i < left; ++i, y += 12)
        made.push_back({segment("left", {50, y, 200, 10})});
    for (int i = 0; i < right; ++i, y += 12)
        made.push_back({segment("right", {330, y, 200, 10})});
    for (int i = 0; i < crossing; ++i, y += 12)
        made.push_back({segment("wide", {50, y, 480, 10})});
    return made;
}

} // namespace

TEST(ColumnsTests, GutterNeedsEnoughLinesAndFewCrossings) {
    struct Case {
        int left, right, crossing;
        bool twoColumns;
    };
    // Three rules are tried at their limits: at least ten lines, at least five on each side, and a
    // share of crossing lines that may be 15 percent (3 of 20) but not 20 (4 of 20).
    const std::vector<Case> cases{
        {5, 4, 0, false},   // nine lines
        {5, 5, 0, true},    {4, 6, 0, false}, // five on each side
        {9, 8, 3, true},    {8, 8, 4, false}, // 3 of 20 cross, then 4 of 20
    };
    for (const Case& c : cases) {
        const Columns columns(columnRows(c.left, c.right, c.crossing), 612);
        EXPECT_EQ(columns.split.has_value(), c.twoColumns) << c.left << "/" << c.right << "/" << c.crossing;
        if (c.twoColumns) {
            // The split is the middle of the empty band: left lines end at 250 and right lines
            // start at 330, which gives 290. The ranges meet there and reach out to the outermost
            // edges of the lines.
            EXPECT_DOUBLE_EQ(*columns.split, 290);
            EXPECT_EQ(columns.ranges, (std::vector<std::pair<double, double>>{{50, 290}, {290, 530}}));
        } else {
            EXPECT_EQ(columns.ranges, (std::vector<std::pair<double, double>>{{50, 530}}));
        }
    }
    // Without lines there are no edges to measure, so the one range is the whole page width.
    const Columns empty(Rows{}, 612);
    EXPECT_EQ(empty.ranges, (std::vector<std::pair<double, double>>{{0, 612}}));
}

TEST(ColumnsTests, ReadingOrderKeepsColumnsAndSpanningItems) {
    const Columns columns(columnRows(5, 5, 0), 612);
    ASSERT_TRUE(columns.split);
    auto item = [](const char* text, QRectF frame) { return PDFItem{segment(text, frame).line}; };
    // The title runs from 50 to 530, across the split at 290, and so divides the page into bands.
    // Above it the left column is read to its end before the right one, then comes the title, then
    // the same again below. The items are passed in shuffled so that their given order cannot
    // produce the result.
    const std::vector<PDFItem> ordered = columns.order({
        item("L2", {50, 120, 200, 10}), item("R1", {330, 100, 200, 10}), item("title", {50, 200, 480, 14}),
        item("L1", {50, 100, 200, 10}), item("R3", {330, 240, 200, 10}), item("R2", {330, 120, 200, 10}),
        item("L3", {50, 240, 200, 10}),
    });
    std::vector<QString> names;
    for (const PDFItem& i : ordered)
        names.push_back(i.line()->text());
    EXPECT_EQ(names, (std::vector<QString>{"L1", "L2", "R1", "R2", "title", "L3", "R3"}));

    // Items on one line go left to right; a chain of overlapping bands still sorts safely.
    const Columns single(Rows{}, 612);
    // Each item lies 4 points lower and 10 further left than the one before. Neighbours overlap
    // and would go left to right, which puts the later one first, while items three apart no
    // longer overlap and go top to bottom. Such pairwise answers form a cycle, which std::sort
    // must not be given as a comparison. Only the count is checked, as no single order is the
    // right one.
    std::vector<PDFItem> chain;
    for (int i = 0; i < 40; ++i)
        chain.push_back(item("c", {double(500 - 10 * i), 100 + 4.0 * i, 5, 10}));
    EXPECT_EQ(single.order(chain).size(), 40u);
}

TEST(ColumnStartsTests, ClustersKeptByHalfTheRows) {
    const Rows r{{segment("a", {72, 0, 300, 10}, {72, 200, 320})},
                 {segment("b", {72, 20, 300, 10}, {72, 201, 318})},
                 {segment("c", {72, 40, 300, 10}, {72, 330})}};
    // The starts need not match exactly: 200 and 201 count as one column, as do 320 and 318, and
    // the first row's value is the one reported. The 330 of the last row adds no column of its
    // own.
    EXPECT_EQ(columnStarts(r), (std::vector<double>{72, 200, 320}));
    // A single start makes no columns, and the answer is then no value rather than a list of one.
    EXPECT_EQ(columnStarts({{segment("a", {72, 0, 300, 10})}}), std::nullopt);
}

TEST(TablesTests, ThreeRowsWithTwoTableLikeMakeATable) {
    FakePage fake;
    Rows r{tableRow(fake, 100, {{72, "Name"}, {200, "Size"}}), tableRow(fake, 114, {{72, "Ash"}, {200, "12"}}),
           {segment("Oak and more", {72, 128, 100, 10})}};
    fake.words.push_back({QRectF(72, 128, 100, 10), "Oak and more"});
    const std::vector<PDFTable> found = tables(r, {50, 560}, fake.textIn(), fake.space);
    ASSERT_EQ(found.size(), 1u);
    // The last row has only one start, yet it joins the table: its word has its middle at 122,
    // left of the second column at 200, so it fills the first cell and leaves the other empty.
    EXPECT_EQ(found[0].rows, (std::vector<std::vector<QString>>{{"Name", "Size"}, {"Ash", "12"}, {"Oak and more", ""}}));
    // The frame encloses all three rows: from 72 to the right edge of the last cells at 240, and
    // from 100 to 138.
    EXPECT_EQ(found[0].frame, QRectF(72, 100, 168, 38));
    EXPECT_TRUE(r.empty()) << "the table's lines left the rows";

    // Two rows alone are never a table.
    FakePage two;
    Rows pair{tableRow(two, 100, {{72, "A"}, {200, "B"}}), tableRow(two, 114, {{72, "C"}, {200, "D"}})};
    EXPECT_TRUE(tables(pair, {50, 560}, two.textIn(), two.space).empty());
    // When no table is found the rows must come back untouched, or their text would be lost.
    EXPECT_EQ(pair.size(), 2u);
}

TEST(TablesTests, MonospacedRowsAreNeverTableLike) {
    FakePage fake;
    Rows r;
    for (int i = 0; i < 4; ++i) {
        auto row = tableRow(fake, 100 + 14.0 * i, {{72, "int"}, {200, "x;"}});
        // Set after the row is built, because tableRow leaves it at 0. Nothing else sets these
        // rows apart from ones that make a table, so this value alone has to keep them out.
        row[0].line.mono = 0.5;
        r.push_back(row);
    }
    EXPECT_TRUE(tables(r, {50, 560}, fake.textIn(), fake.space).empty());
}

TEST(TablesTests, HeadingRowsCaptionsAndFolding) {
    // Words are added to the page passed in, so each call needs a fresh one; otherwise the words
    // of an earlier build would show up in the cells.
    auto build = [](const char* above, FakePage& fake) {
        Rows r{{segment(above, {72, 86, 150, 10})}};
        fake.words.push_back({QRectF(72, 86, 150, 10), above});
        r.push_back(tableRow(fake, 100, {{72, "Ash"}, {200, "12"}}));
        r.push_back(tableRow(fake, 114, {{72, ""}, {200, "kg"}}));
        r.push_back(tableRow(fake, 128, {{72, "Oak"}, {200, "30"}}));
        return r;
    };
    FakePage fake;
    Rows r = build("Trees", fake);
    std::vector<PDFTable> found = tables(r, {50, 560}, fake.textIn(), fake.space);
    ASSERT_EQ(found.size(), 1u);
    // The line above has only one start but is taken in as the heading row. The row whose first
    // cell is empty continues the row before it, so "kg" is appended to "12" and four lines make
    // three table rows.
    EXPECT_EQ(found[0].rows,
              (std::vector<std::vector<QString>>{{"Trees", ""}, {"Ash", "12 kg"}, {"Oak", "30"}}));

    FakePage captioned;
    r = build("Table 2: Trees", captioned);
    found = tables(r, {50, 560}, captioned.textIn(), captioned.space);
    ASSERT_EQ(found.size(), 1u);
    // The same layout with a caption's wording above: the line is not taken in, so the table
    // begins with its first real row.
    EXPECT_EQ(found[0].rows.front(), (std::vector<QString>{"Ash", "12 kg"}));
    ASSERT_EQ(r.size(), 1u) << "the caption stays a line";
    EXPECT_EQ(r[0][0].line.text(), QStringLiteral("Table 2: Trees"));
}

TEST(TablesTests, EmptyCellsRejectAndOtherColumnsStay) {
    // Cells that come back empty in all but one row: the span stays as lines.
    FakePage blank;
    Rows r{tableRow(blank, 100, {{72, "A"}, {200, "B"}}), tableRow(blank, 114, {{72, "C"}, {200, "D"}}),
           tableRow(blank, 128, {{72, "E"}, {200, "F"}})};
    // Keeps only "A" and "B", the words of the first row. The segments still look like a table,
    // but the cells of the other two rows read back empty.
    blank.words.resize(2);
    EXPECT_TRUE(tables(r, {50, 560}, blank.textIn(), blank.space).empty());
    EXPECT_EQ(r.size(), 3u);

    // A table in the left column leaves the right column's lines of the same rows.
    FakePage fake;
    Rows two;
    for (int i = 0; i < 3; ++i) {
        auto row = tableRow(fake, 100 + 14.0 * i, {{60, "k" + QString::number(i)}, {150, "v" + QString::number(i)}});
        row.push_back(segment("right text", {330, 100 + 14.0 * i, 200, 10}));
        two.push_back(row);
    }
    // The range covers the left column only, so the segments at 330 are outside it. Each row loses
    // its table segment and keeps the other one, which must not disappear with the table.
    const auto found = tables(two, {50, 290}, fake.textIn(), fake.space);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].rows.size(), 3u);
    EXPECT_EQ(texts(two), (std::vector<QString>(3, "right text")));
}

TEST(TablesTests, CellTextOnSeveralLinesBecomesOne) {
    FakePage fake;
    Rows r{tableRow(fake, 100, {{72, "A"}, {200, "B"}}), tableRow(fake, 114, {{72, "C"}, {200, "D"}}),
           tableRow(fake, 128, {{72, "E"}, {200, "F"}})};
    // A second word under the first in the middle band of row one's cell.
    fake.words.push_back({QRectF(200, 104.6, 40, 0.5), "more"});
    const auto found = tables(r, {50, 560}, fake.textIn(), fake.space);
    ASSERT_EQ(found.size(), 1u);
    // The two words have different tops, so the page returns them on two lines; the table puts a
    // space in place of the line break.
    EXPECT_EQ(found[0].rows[0][1], QStringLiteral("B more"));
}

TEST(RowsTests, PiecesStandingOverEachOtherAreTwoLines) {
    // A tall piece in the next column spans two lines of this one; they stay two rows.
    const Rows r = rows({piece("first line", {72, 100, 200, 10}), piece("tall bullet", {330, 96, 120, 22}),
                         piece("second line", {72, 112, 200, 10})});
    // The tall piece covers 96 to 118 and shares 6 of the second line's 10 points, enough to join
    // by overlap alone. The second line still opens a new row because it lies directly below the
    // first, over the same stretch of x.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(texts(r), (std::vector<QString>{"first line", "tall bullet", "second line"}));
}

TEST(RowsTests, TheGutterKeepsCloseColumnsApart) {
    // A piece that starts at the gutter's right edge or beyond is cut off from one that ends left
    // of the gutter. At 280 the piece starts inside the gutter, so only the gap of 8 counts and it
    // joins.
    const Gutter gutter{277, 282};
    struct Case {
        const char* name;
        double rightLeft;
        std::size_t segments;
    };
    // The left column ends at 272; pieces 10 points on would join without the gutter.
    for (const Case& c : {Case{"the right column's first letter", 282, 2}, Case{"a paragraph indent", 292, 2},
                          Case{"a word over the gutter, short of the right column", 280, 1}}) {
        const Rows r = rows({piece("left", {72, 100, 200, 10}), piece("right", {c.rightLeft, 100, 10, 10})},
                            gutter);
        ASSERT_EQ(r.size(), 1u) << c.name;
        EXPECT_EQ(r[0].size(), c.segments) << c.name;
    }
    const Rows r = rows({piece("left", {72, 100, 200, 10}), piece("right", {282, 100, 200, 10})});
    EXPECT_EQ(r[0].size(), 1u) << "without a gutter";
}

TEST(ColumnsTests, ARaggedEdgeNeverHoldsTheGutter) {
    // The left column's lines end at 273.6 and the right column's start at 302.4; a
    // candidate just left of 273.6 has lines neither clear of it nor crossing it.
    Rows made;
    double y = 50;
    for (int i = 0; i < 30; ++i, y += 12) {
        made.push_back({segment("left", {72, y, 201.6, 10})});
        if (i % 2 == 0) made.back().push_back(segment("right", {302.4, y, 201.6, 10}));
    }
    made.push_back({segment("title", {220, y, 136, 12})});
    const Columns columns(made, 612);
    ASSERT_TRUE(columns.split);
    // Halfway between 273.6 and 302.4. The title crosses that point, but it is one line among 46,
    // too few to prevent the split.
    EXPECT_NEAR(*columns.split, 288, 0.01);

    const Columns given(made, 612, Gutter{290, 302.4});
    // A gutter passed in is used as it is, with its left edge as the split, instead of the 288
    // measured from the same lines.
    EXPECT_EQ(given.split, std::optional<double>(290));
    // Two lines are far below the ten that a measured split needs, so here the split can only come
    // from the given gutter.
    const Columns fewLines(Rows{{segment("left", {72, 50, 201.6, 10}), segment("right", {302.4, 50, 201.6, 10})}},
                           612, Gutter{288, 302.4});
    EXPECT_EQ(fewLines.split, std::optional<double>(288)) << "a last page's short columns";
}

TEST(TablesTests, ATableOverBothColumnsSharesNoRowWithTheirText) {
    FakePage fake;
    // Adds the word to the page and returns its segment in one step, so the two cannot drift
    // apart.
    auto cell = [&](const char* text, double x, double y) {
        fake.words.push_back({{x, y, 30, 10}, QString::fromLatin1(text)});
        return segment(text, {x, y, 30, 10});
    };
    // Cells lie 30 apart, so each is a segment of its own with one start; here the columns have to
    // come from the positions of whole segments instead of starts inside one.
    Rows alone{{cell("Site", 200, 100), cell("Rock", 260, 100), cell("Weed", 320, 100), cell("Pools", 380, 100)},
               {cell("North", 200, 112), cell("14", 260, 112), cell("22", 320, 112), cell("9", 380, 112)},
               {cell("Point", 200, 124), cell("5", 260, 124), cell("17", 320, 124), cell("40", 380, 124)}};
    const std::pair<double, double> page{72, 540};
    const std::vector<PDFTable> found = tables(alone, page, fake.textIn(), fake.space, 117);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].rows.front(), (std::vector<QString>{"Site", "Rock", "Weed", "Pools"}));

    // Short ends of the columns' paragraphs beside a table in one column are no table.
    Rows beside{{segment("kept apart.", {72, 100, 60, 10}), cell("Site", 330, 100), cell("Rock", 400, 100)},
                {cell("North", 330, 112), cell("14", 400, 112)},
                {segment("2. Methods", {72, 124, 50, 10}), cell("Point", 330, 124), cell("5", 400, 124)},
                {segment("A full line of the left column's text", {72, 136, 200, 10}), cell("Harbour", 330, 136),
                 cell("31", 400, 136)}};
    // Read over the full page width, the first row would seem to have three cells at 72, 330 and
    // 400, mixing the left column's text into the table. The search must give up rather than
    // return such rows.
    EXPECT_TRUE(tables(beside, page, fake.textIn(), fake.space, 117).empty());
}

// A list item's marker stands apart from its text like a cell: item lines close above and below a
// table set inside an item stay lines, whole, and the table keeps its own columns.
TEST(TablesTests, ItemLinesAroundATableAreNoRowsOfIt) {
    struct Case {
        const char* name;
        QString marker;
    };
    // The last marker is a control character, so an item cannot be told only by a familiar bullet
    // or a number.
    const std::vector<Case> cases{{"bulleted", "\u2022"}, {"numbered", "2."}, {"a bullet without meaning", "\u0001"}};
    for (const Case& c : cases) {
        FakePage fake;
        auto item = [&](const QString& text, double top) {
            fake.words.push_back({QRectF(72, top, 8, 10), c.marker});
            fake.words.push_back({QRectF(84, top, 150, 10), text});
            // The starts at 72 and 84 give the line two apparent cells, just like a table row, and
            // it stands only 14 points from the table's rows.
            return std::vector<Segment>{segment(c.marker + " " + text, {72, top, 162, 10}, {72, 84})};
        };
        Rows r{item("the counts of last season:", 100)};
        r.push_back(tableRow(fake, 114, {{90, "Site"}, {200, "Rock"}}));
        r.push_back(tableRow(fake, 128, {{90, "North"}, {200, "14"}}));
        r.push_back(tableRow(fake, 142, {{90, "Point"}, {200, "5"}}));
        r.push_back(item("a sketch of the shore:", 156));
        const std::vector<PDFTable> found = tables(r, {50, 560}, fake.textIn(), fake.space);
        ASSERT_EQ(found.size(), 1u) << c.name;
        // The columns are those at 90 and 200. Had an item line been taken in, its marker or text
        // would appear as an extra row or column here.
        EXPECT_EQ(found[0].rows, (std::vector<std::vector<QString>>{{"Site", "Rock"}, {"North", "14"}, {"Point", "5"}}))
            << c.name;
        EXPECT_EQ(texts(r), (std::vector<QString>{c.marker + " the counts of last season:", c.marker + " a sketch of the shore:"}))
            << c.name;
    }
}
