#include "FakeSession.h"
#include "HubTestSupport.h"
#include "hub/HubLayout.h"

#include "Library/SidebarTree.h"

#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::test;
using Screen = HubSession::Screen;

namespace {

struct HubLayoutOf : ::testing::Test {
    ScratchSettings scratch;
    HubModel model{scratch.open()};
    std::shared_ptr<FakeSession> tab = FakeSession::make();

    void read(Screen screen) {
        tab->screenNow = screen;
        if (model.tabs().empty())
            model.appendTab(tab);
        model.setPlace(HubPlace::tab(tab->documentID()));
    }
};

TEST_F(HubLayoutOf, TheSheetBarMakesRoomForTheChromeWhenNoSidebarDoes) {
    model.setPlace(projectPlace());
    model.setShowsSidebar(false);
    HubLayout layout = HubLayout::of(model);
    EXPECT_EQ(layout.inset, 188);
    EXPECT_EQ(layout.leadingPadding, 12);

    model.setShowsSidebar(true);
    layout = HubLayout::of(model);
    EXPECT_TRUE(layout.sidebarShown);
    EXPECT_EQ(layout.inset, 0);
    EXPECT_EQ(layout.leadingPadding, 0);
    EXPECT_EQ(layout.sidebarWidth, SidebarTree::width(model.windowWidth()));

    model.setPlace(HubPlace::setup());
    layout = HubLayout::of(model);
    EXPECT_FALSE(layout.sidebarShown);
    EXPECT_EQ(layout.leadingPadding, 12);
    EXPECT_EQ(layout.inset, 0);
}

TEST_F(HubLayoutOf, FoldingForReadingNarrowsTheInsetByTheRail) {
    model.settings().setValue("foldPanes", true);
    struct Case {
        bool readWithClaude;
        double width;
    };
    for (const Case& c : std::vector<Case>{{false, 1232}, {true, 1600}, {false, 2400}}) {
        model.settings().setValue("readWithClaude", c.readWithClaude);
        model.setWindowWidth(c.width);
        read(Screen::page);
        const HubLayout layout = HubLayout::of(model);
        ASSERT_TRUE(layout.folding);
        EXPECT_FALSE(layout.sidebarShown);
        EXPECT_EQ(layout.leadingPadding, 0);
        EXPECT_EQ(layout.railWidth, layout.foldedWidth + layout.desk.spare);
        EXPECT_EQ(layout.inset, std::max(0.0, 188 - (layout.desk.spare + layout.foldedWidth)))
            << c.width;
        EXPECT_EQ(layout.foldedWidth, model.wideFoldedColumn() ? 216 : 56);
    }
}

TEST_F(HubLayoutOf, LayersFollowTheTabsScreen) {
    model.settings().setValue("foldPanes", true);
    read(Screen::page);
    model.setSidebarPeek(true);
    HubLayout layout = HubLayout::of(model);
    EXPECT_TRUE(layout.peekingSidebar);
    EXPECT_TRUE(layout.marginOverlay);
    EXPECT_TRUE(layout.marginDivider);
    EXPECT_TRUE(layout.marginHead);
    EXPECT_TRUE(layout.termGloss);
    EXPECT_FALSE(layout.sourcePane);

    tab->larger = true;
    tab->source = true;
    EXPECT_FALSE(HubLayout::of(model).marginHead);
    EXPECT_TRUE(HubLayout::of(model).sourcePane);
    tab->keys = true;
    EXPECT_FALSE(HubLayout::of(model).marginDivider);
    tab->styleNow = HubSession::Style::speed;
    EXPECT_FALSE(HubLayout::of(model).sourcePane);

    read(Screen::overview);
    layout = HubLayout::of(model);
    EXPECT_FALSE(layout.folding);
    EXPECT_FALSE(layout.peekingSidebar);
    EXPECT_FALSE(layout.termGloss);
    EXPECT_FALSE(layout.marginDivider);

    model.setPlace(HubPlace::highlights());
    layout = HubLayout::of(model);
    EXPECT_FALSE(layout.marginOverlay);
    EXPECT_FALSE(layout.companionShown);
}

} // namespace
