/*
 * Checks that a table cell gives out its styled runs only while their joined text equals the text
 * passed in, and that a lookup outside the table gives nothing.
 */
#include "Model/TableDetail.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

// Two gaps are deliberate: the last cell has no runs, and the first column has no alignment.
TableDetail twoByTwo() {
    TableDetail detail;
    detail.cells = {
        {{lumera::Run{"Na", Marks::strong}, lumera::Run{"me"}}, {lumera::Run{"Age"}}},
        {{lumera::Run{"Ann"}}, {}},
    };
    detail.alignments = {std::nullopt, TableDetail::Alignment::trailing};
    return detail;
}

} // namespace

TEST(TableDetail, RunsOnlyWhileTheySpellTheCellText) {
    TableDetail detail = twoByTwo();
    EXPECT_EQ(detail.runs(0, 0, "Name"),
              (std::vector<lumera::Run>{lumera::Run{"Na", Marks::strong}, lumera::Run{"me"}}));
    EXPECT_FALSE(detail.runs(0, 0, "Names"));
    EXPECT_FALSE(detail.runs(0, 0, "name"));
    // An empty cell spells the empty text, so the answer is an empty list and not an absent one.
    EXPECT_EQ(detail.runs(1, 1, ""), std::vector<lumera::Run>{});

    struct Index {
        qsizetype row, column;
    };
    // Valid indexes are 0 and 1, so 2 is the first past either end.
    for (Index outside : {Index{0, 5}, Index{0, 2}, Index{-1, 0}, Index{0, -1}, Index{2, 0}})
        EXPECT_FALSE(detail.runs(outside.row, outside.column, "Name"))
            << outside.row << "," << outside.column;
}

TEST(TableDetail, AlignmentByColumn) {
    TableDetail detail = twoByTwo();
    EXPECT_EQ(detail.alignment(1), TableDetail::Alignment::trailing);
    EXPECT_FALSE(detail.alignment(0)); // an entry that is itself absent
    EXPECT_FALSE(detail.alignment(-1));
    EXPECT_FALSE(detail.alignment(2));
}
