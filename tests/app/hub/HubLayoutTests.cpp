#include "hub/HubColumn.h"
#include "hub/HubLayout.h"

#include <gtest/gtest.h>

namespace lumera {
namespace {

using namespace HubLayout;

TEST(HubLayout, SheetInsetsFollowTheFirstMatchingCase) {
    const struct {
        bool sidebar, setup, folding;
        double spare, folded;
        SheetInsets expected;
    } cases[] = {
        {true, false, false, 0, 56, {0, 0}},
        {true, true, true, 40, 56, {0, 0}},
        {false, true, false, 0, 56, {bareLeading, 0}},
        {false, true, true, 0, 56, {0, 0}},
        {false, false, true, 40, foldedNarrow, {0, bareInset - 96}},
        {false, false, true, 40, foldedWide, {0, 0}},
        {false, false, false, 40, 56, {bareLeading, bareInset}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sheetInsets(c.sidebar, c.setup, c.folding, c.spare, c.folded), c.expected)
            << c.sidebar << c.setup << c.folding << " " << c.folded;
}

TEST(HubLayout, TheBareInsetClearsTheChromeWithNoRoomForDrawnWindowButtons) {
    // The chrome's three buttons start at the window's edge padding, and the bar's content
    // begins a gap after them.
    EXPECT_EQ(bareLeading + bareInset, chromeLeading + chromeButtons + chromeGap);
    EXPECT_LT(chromeLeading, 20);
}

TEST(HubLayout, ColumnsFillTheRowAndNeverLayOutBelowTheMinimum) {
    const Columns row = columns({1440, 900}, 240, 0, 300);
    EXPECT_EQ(row.sidebar, QRectF(0, 0, 240, 900));
    EXPECT_EQ(row.sheet, QRectF(240, 0, 900, 900));
    EXPECT_EQ(row.companion, QRectF(1140, 0, 300, 900));
    const Columns small = columns({400, 200}, 0, 56, 0);
    EXPECT_EQ(small.sheet.right(), minimumWidth);
    EXPECT_EQ(small.sheet.height(), minimumHeight);
    EXPECT_EQ(small.rail.width(), 56);
}

TEST(HubLayout, TheSheetBarRunsOnOverTheCompanionWhileItShows) {
    const struct {
        Columns columns;
        double leading;
        bool companionBarFree;
        QRectF bar;
    } cases[] = {
        // Beside the sidebar, with the companion: from the sheet to the companion's end.
        {{{0, 0, 240, 494}, {}, {240, 0, 540, 494}, {780, 0, 180, 494}}, 0, true, {240, 0, 708, 52}},
        // The margin's head holds the companion's bar: the sheet alone.
        {{{0, 0, 240, 494}, {}, {240, 0, 540, 494}, {780, 0, 180, 494}}, 0, false, {240, 0, 528, 52}},
        // No companion: the sheet alone, less its trailing padding.
        {{{0, 0, 240, 494}, {}, {240, 0, 720, 494}, {}}, 0, true, {240, 0, 708, 52}},
        // No sidebar: the sheet's leading padding first.
        {{{}, {}, {0, 0, 1000, 900}, {1000, 0, 440, 900}}, 24, true, {24, 0, 1404, 52}},
        // A sheet narrower than its paddings gives an empty bar.
        {{{}, {}, {0, 0, 10, 900}, {}}, 24, true, {24, 0, 0, 52}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sheetBarRect(c.columns, c.leading, c.companionBarFree), c.bar) << c.bar.width();
}

TEST(HubLayout, StripsStayWithin560CentredAndInsetFromNarrowColumns) {
    const QRectF wide = stripsArea(QRectF(100, 52, 1000, 800));
    EXPECT_EQ(wide.width(), 560);
    EXPECT_EQ(wide.center().x(), 600);
    EXPECT_EQ(wide.top(), 56);
    const QRectF narrow = stripsArea(QRectF(0, 0, 300, 800));
    EXPECT_EQ(narrow.left(), stripsSide);
    EXPECT_EQ(narrow.width(), 300 - 2 * stripsSide);
}

TEST(HubColumn, StripsShowForANoticeAndForItemsUnlessThePanesFold) {
    const struct {
        std::optional<QString> notice;
        bool items, folding;
        HubColumn::Shown expected;
    } cases[] = {
        {std::nullopt, false, false, {false, false}},
        {QStringLiteral("Copy its text first"), false, false, {true, false}},
        {std::nullopt, true, false, {false, true}},
        {std::nullopt, true, true, {false, false}},
        {QStringLiteral(""), true, true, {true, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HubColumn::shown(c.notice, c.items, c.folding), c.expected);
}

} // namespace
} // namespace lumera
