/*
 * Pins down what stands before a list item: its numeral or bullet, its depth, and the width of the
 * column it sits in. Each case builds blocks by hand and passes body size and digit width as plain
 * numbers, so no font or application is needed.
 */
#include "Reading/Layout/LayoutTestSupport.h"
#include "Reading/Layout/ListMarker.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

Block item(int depth, std::optional<int> ordinal = std::nullopt,
           std::optional<bool> checked = std::nullopt) {
    Block block = PlanTest::block(Block::Kind::listItem(depth, ordinal), "x");
    block.checked = checked;
    return block;
}

// Both ends are included, so numbered(10, 12) gives three items.
std::vector<Block> numbered(int from, int to, int depth = 0) {
    std::vector<Block> blocks;
    for (int i = from; i <= to; ++i)
        blocks.push_back(item(depth, i));
    return blocks;
}

} // namespace

TEST(ListMarker, Numerals) {
    struct Case {
        int ordinal;
        int depth;
        QString text;
    };
    // Depth picks the numerals: decimal at 0, letters at 1, roman at 2 and 3. Letters have no
    // zero, so 27 is 26 + 1, "aa", and 702 is 26 * 26 + 26, "zz". Ordinals below 1 become "a",
    // while roman falls back to decimal for 0 and 4000.
    const Case cases[] = {
        {3, 0, "3"},
        {12, 0, "12"},
        {-2, 0, "-2"},
        {0, 0, "0"},
        {1, 1, "a"},
        {26, 1, "z"},
        {27, 1, "aa"},
        {52, 1, "az"},
        {53, 1, "ba"},
        {702, 1, "zz"},
        {703, 1, "aaa"},
        {0, 1, "a"},
        {-5, 1, "a"},
        {4, 2, "iv"},
        {14, 2, "xiv"},
        {1999, 2, "mcmxcix"},
        {3999, 3, "mmmcmxcix"},
        {0, 2, "0"},
        {4000, 3, "4000"},
        {3, -1, "3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListMarker::numeral(c.ordinal, c.depth), c.text) << c.ordinal << "/" << c.depth;
}

TEST(ListMarker, TextsAndDepths) {
    EXPECT_EQ(ListMarker::text(item(-1)), "\u2022");
    EXPECT_EQ(ListMarker::text(item(0)), "\u2022");
    EXPECT_EQ(ListMarker::text(item(1)), "\u25E6");
    for (int depth : {2, 3, 7})
        EXPECT_EQ(ListMarker::text(item(depth)), "\u25AA");
    EXPECT_EQ(ListMarker::text(item(0, 3)), "3.");
    EXPECT_EQ(ListMarker::text(item(1, 3)), "c.");
    EXPECT_EQ(ListMarker::text(item(2, 3)), "iii.");
    EXPECT_EQ(ListMarker::text(item(5, 3)), "iii.");
    EXPECT_EQ(ListMarker::text(PlanTest::paragraph("x")), "");
    // Depth is held to 0 through 3.
    EXPECT_EQ(ListMarker::depth(item(9)), 3);
    EXPECT_EQ(ListMarker::depth(item(-2)), 0);
    EXPECT_EQ(ListMarker::depth(PlanTest::paragraph("x")), 0);
    EXPECT_TRUE(ListMarker::isOrdered(item(0, 1)));
    EXPECT_FALSE(ListMarker::isOrdered(item(0)));
    EXPECT_EQ(ListMarker::column(17), 26);
    EXPECT_EQ(ListMarker::column(19), 29);
}

TEST(ListMarker, ColumnWidthFollowsTheLongestSibling) {
    // The two digits of 10 widen the column for the first item as for the last; a list ending at 9
    // keeps the plain 26.
    EXPECT_EQ(ListMarker::width(0, numbered(1, 10), 17, 9.5), 35);
    EXPECT_EQ(ListMarker::width(9, numbered(1, 10), 17, 9.5), 35);
    EXPECT_EQ(ListMarker::width(0, numbered(1, 9), 17, 9.5), 26);

    // Unordered and task items take the column whatever their neighbours; outside, nothing.
    std::vector<Block> mixed = numbered(1, 10);
    mixed.push_back(item(0));
    mixed.push_back(item(0, 11, true));
    EXPECT_EQ(ListMarker::width(10, mixed, 17, 9.5), 26);
    EXPECT_EQ(ListMarker::width(11, mixed, 17, 9.5), 26);
    EXPECT_EQ(ListMarker::width(12, mixed, 17, 9.5), 0);
    EXPECT_EQ(ListMarker::width(-1, mixed, 17, 9.5), 0);

    // A paragraph ends the list.
    std::vector<Block> split = numbered(1, 3);
    split.push_back(PlanTest::paragraph("between"));
    for (Block& block : numbered(10, 12))
        split.push_back(block);
    // Item 0 sees only 1 to 3, while index 4 is the item numbered 10, just past the paragraph.
    EXPECT_EQ(ListMarker::width(0, split, 17, 9.5), 26);
    EXPECT_EQ(ListMarker::width(4, split, 17, 9.5), 35);

    // Deeper items do not stop the depth-0 search; a depth-0 item stops the depth-1 search
    // after being looked at (it cannot count, its depth being different).
    std::vector<Block> nested{item(0, 1), item(1, 1), item(1, 2), item(0, 10), item(1, 30)};
    EXPECT_EQ(ListMarker::width(0, nested, 17, 9.5), 35);
    // The search from "a" stops at index 3, so the wider 30 behind it does not count.
    EXPECT_EQ(ListMarker::width(1, nested, 17, 9.5), 26); // "a", "b": one letter
    EXPECT_EQ(ListMarker::width(4, nested, 17, 9.5), 35); // "ad": two letters
}
