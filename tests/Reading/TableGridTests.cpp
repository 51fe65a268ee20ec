/*
 * Checks how TableGrid judges the cells of a table held as rows of strings, the first row being
 * the header. numericColumns gives one flag for each header cell, judged from the body rows below
 * it, and isTotal looks at a single row by its first cell.
 */
#include "Reading/TableGrid.h"

#include <gtest/gtest.h>

using namespace lumera;

using Rows = std::vector<std::vector<QString>>;

// Spaces around the cell, a currency sign before the digits and a known unit after them in either
// case are accepted. A digit is needed, so "." and "€" fail, while "1.2.3" passes because the
// points are not checked for a well-formed number.
TEST(TableGrid, NumericCellsAreAmountsPercentagesSizesAndDurations) {
    struct Case {
        const char* cell;
        bool numeric;
    };
    const Case cases[] = {
        {"12", true},     {"$1,200.50", true}, {"€3", true},         {"45 %", true},
        {"2.5 GB", true}, {"300ms", true},     {"10 MIN", true},     {"5 kb", true},
        {"£.5", true},    {" 12\t", true},     {"7h", true},         {"1.2.3", true},
        {"12 kg", false}, {"-3", false},       {"n/a", false},       {"about 5", false},
        {".", false},     {"5 PB", false},     {"12 % more", false}, {"€", false},
    };
    for (const auto& c : cases) {
        // One header and one body cell make a single column, so the one flag returned is the
        // verdict on that cell.
        const Rows rows{{"Value"}, {QString::fromUtf8(c.cell)}};
        EXPECT_EQ(TableGrid::numericColumns(rows), std::vector<bool>{c.numeric}) << c.cell;
    }
}

TEST(TableGrid, EmptyCellsCountNeitherForNorAgainstAColumn) {
    Rows rows{{"Item", "Price"}, {"Tea", "$5"}, {"Cake", ""}, {"Pie", "7.25"}};
    EXPECT_EQ(TableGrid::numericColumns(rows), (std::vector<bool>{false, true}));

    // One filled cell that is not numeric is enough to turn the whole column: "n/a" outweighs "$5"
    // and "7.25".
    rows.push_back({"Jam", "n/a"});
    EXPECT_EQ(TableGrid::numericColumns(rows), (std::vector<bool>{false, false}));
}

TEST(TableGrid, ColumnsFollowTheHeaderAndShortRowsHaveEmptyCells) {
    // A column of only empty (or missing) cells is not numeric; cells past the header's
    // last column are not looked at.
    const Rows rows{{"A", "B", "C"}, {"1"}, {"2", " \t", "x", "9"}};
    EXPECT_EQ(TableGrid::numericColumns(rows), (std::vector<bool>{true, false, false}));
}

// The header sets the number of flags but is not evidence itself: "12" and "13" as headers without
// a body give two false flags, and a header without cells gives none even above a filled row.
TEST(TableGrid, TablesWithoutBodyOrHeaderHaveNoNumericColumns) {
    EXPECT_TRUE(TableGrid::numericColumns({}).empty());
    EXPECT_TRUE(TableGrid::numericColumns(Rows{{}, {"1", "2"}}).empty());
    EXPECT_EQ(TableGrid::numericColumns(Rows{{"12", "13"}}), (std::vector<bool>{false, false}));
}

// The first cell must equal the word once outer whitespace and case are set aside; "Totals" and
// "Total:" differ, and a match in the second cell does not count.
TEST(TableGrid, TotalRowsAreNamedTotalInAnyCase) {
    struct Case {
        std::vector<QString> row;
        bool total;
    };
    const Case cases[] = {
        {{"Total", "12"}, true},
        {{"TOTAL"}, true},
        {{" total "}, true},
        {{"\ttotal"}, true},
        {{"Totals", "12"}, false},
        {{"Grand total"}, false},
        {{}, false},
        {{"", "Total"}, false},
        {{"Total:"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TableGrid::isTotal(c.row), c.total)
            << (c.row.empty() ? "(empty row)" : c.row.front().toStdString());
}
