/*
 * Drives one hub model through window widths, settings, screens and places, and checks which
 * columns it grants and how wide they are. The fixture supplies `model` and an open tab; a test
 * writes its settings, picks a screen with `showTab` or a place with `setPlace`, sets the width,
 * then reads the answers back. They are read with no event loop in between, so a setter's effect
 * has to be visible as soon as it returns.
 */
#include "HubTestSupport.h"

#include "Library/Projects/SidebarTree.h"

#include <gtest/gtest.h>

#include <limits>

using namespace lumera;
using namespace lumera::test;
using Place = HubModel::Place;
using Screen = ReaderSession::Screen;

namespace {

using HubModelWidths = ModelWithTab;

// The threshold is the sum of the three parts: 474 + 348 + 320 = 1142, so 1141 is one point short.
// The 2400 case shows that no surplus of room makes up for the setting being off.
TEST_F(HubModelWidths, TheWideFoldedColumnNeedsRoomAndClaude) {
    struct Case {
        bool readWithClaude;
        double width;
        bool wide;
    };
    // Reading size 15 gives a 474 pt text column: 348 of chrome and a 320 pt margin beside.
    for (const Case& c : std::vector<Case>{{true, 1141, false},
                                           {true, 1142, true},
                                           {false, 2400, false}}) {
        model.settings().setValue("readWithClaude", c.readWithClaude);
        model.setWindowWidth(c.width);
        EXPECT_EQ(model.wideFoldedColumn(), c.wide) << c.width;
    }
}

TEST_F(HubModelWidths, TheMeasureFollowsTheReadingSizeAndRefusesNonsense) {
    EXPECT_EQ(model.measure(), 474);
    int signals_ = 0;
    QObject::connect(&model, &HubModel::widthChanged, [&] { ++signals_; });
    model.setReadingFont(19, std::nullopt);
    EXPECT_EQ(model.measure(), 600);
    // Setting the same size again must stay silent: the count of 1 below covers both calls.
    model.setReadingFont(19, std::nullopt);
    EXPECT_EQ(signals_, 1);
    // Nonsense falls back to the measure of size 15, not to the last good size. The first pass
    // proves it, as it starts from 19 and must drop from 600 to 474.
    for (double nonsense : {std::numeric_limits<double>::quiet_NaN(), -4.0, 0.0,
                            std::numeric_limits<double>::infinity()}) {
        model.setReadingFont(nonsense, std::nullopt);
        EXPECT_EQ(model.measure(), 474) << nonsense;
    }
}

TEST_F(HubModelWidths, TheModelFollowsTheReadersTypography) {
    Typography typography(model.settings());
    model.followTypography(typography);
    // The size is changed on the typography alone, after the link is made, so the model can only
    // learn of 19 through it.
    typography.setReadingSize(19);
    EXPECT_EQ(model.readingSize(), 19);
    EXPECT_EQ(model.measure(), 600);
}

TEST_F(HubModelWidths, PanesFoldOnlyOnReadingScreens) {
    struct Case {
        bool setting;
        Screen screen;
        bool folds;
    };
    // Folding takes both the setting and a reading screen. The last row uses a screen that folds
    // above, so its false comes from the setting.
    const std::vector<Case> cases{
        {true, Screen::page, true},          {true, Screen::speed, true},
        {true, Screen::previously, true},         {true, Screen::overview, false},
        {true, Screen::takeaways, false},    {true, Screen::finished, false},
        {false, Screen::page, false},
    };
    for (const Case& c : cases) {
        model.settings().setValue("foldPanes", c.setting);
        showTab(c.screen);
        EXPECT_EQ(model.foldsPanes(), c.folds) << int(c.screen);
    }
    model.setPlace(Place::highlights());
    EXPECT_FALSE(model.foldsPanes());
}

// The desk depends on the stored setting, not on `foldsPanes()`, which is false on the overview
// even with the setting on. Place and width stay put, so only the setting can make the two desks
// differ.
TEST_F(HubModelWidths, TheOverviewDeskFollowsTheRawFoldSetting) {
    showTab(Screen::overview);
    model.setWindowWidth(1600);
    model.settings().setValue("foldPanes", true);
    const DetailDesk folded = model.detailDesk();
    model.settings().setValue("foldPanes", false);
    const DetailDesk open = model.detailDesk();
    EXPECT_FALSE(model.foldsPanes());
    EXPECT_NE(folded, open);
}

TEST_F(HubModelWidths, TheCompanionOnSettingsNeedsElevenHundredPoints) {
    model.setPlace(Place::settings());
    model.setWindowWidth(1099);
    EXPECT_FALSE(model.showsCompanionColumn());
    model.setWindowWidth(1100);
    EXPECT_TRUE(model.showsCompanionColumn());
    EXPECT_EQ(model.companionWidth(), HubModel::companionOffTab);
    model.setShowsCompanion(false);
    EXPECT_FALSE(model.showsCompanionColumn());
    for (const Place& place : {projectPlace(), Place::highlights(), Place::setup()}) {
        // Switched on again in each pass because it was turned off above; at 1100 points, the
        // place is then the only reason left for the column to be missing.
        model.setShowsCompanion(true);
        model.setPlace(place);
        EXPECT_FALSE(model.showsCompanionColumn());
    }
}

TEST_F(HubModelWidths, AnOverviewTooNarrowForAPaneHidesTheCompanion) {
    model.settings().setValue("foldPanes", false);
    showTab(Screen::overview);
    // Too narrow for a notes column, so nothing stands beside the overview's sheet.
    model.setWindowWidth(600);
    // Everything up to the wider window rests on this zero: the companion's width is then 0 too,
    // not the fixed off-tab width, and the sheet gets all that the sidebar and 12 points leave.
    ASSERT_EQ(model.detailDesk().beside, 0);
    EXPECT_FALSE(model.showsCompanionColumn());
    EXPECT_EQ(model.companionWidth(), 0);
    const double left = SidebarTree::width(600);
    EXPECT_EQ(model.detailDesk().sheet, 600 - left - 12);

    model.setWindowWidth(1800);
    const DetailDesk desk = model.detailDesk();
    ASSERT_GT(desk.beside, 0);
    EXPECT_TRUE(model.showsCompanionColumn());
    // The companion is 32 points wider than the desk's side pane: 300 beside would give 332.
    EXPECT_EQ(model.companionWidth(), desk.beside + 32);
}

TEST_F(HubModelWidths, OnAPageTheCompanionIsTheNotesColumn) {
    model.settings().setValue("foldPanes", true);
    showTab(Screen::page);
    model.setWindowWidth(1440);
    // Taken after the width is set and with the model's own notes share, so the expected sum comes
    // from the same split the model uses.
    const ReadingDesk desk = model.readingDesk(model.notesShare());
    EXPECT_TRUE(model.showsCompanionColumn());
    EXPECT_EQ(model.companionWidth(), desk.notes + 12 + 20 + desk.spare);
    // A tab place whose tab is gone falls back to the fixed width.
    model.setPlace(Place::tab(QUuid::createUuid()));
    EXPECT_EQ(model.companionWidth(), HubModel::companionOffTab);
}

// With its margin hidden the page has nothing beside it: the companion column goes, and
// comes back with the margin; the other screens keep theirs.
TEST_F(HubModelWidths, APageWithItsMarginHiddenTakesTheCompanionsRoom) {
    model.settings().setValue("foldPanes", true);
    model.setWindowWidth(1440);
    showTab(Screen::page);
    int told = 0;
    QObject::connect(&model, &HubModel::panesChanged, [&] { ++told; });
    // The change is made on the tabs' display, not on the model, which has to pass it on as
    // `panesChanged`.
    tabs.display.setShow(MarginShow::off);
    EXPECT_GE(told, 1);
    EXPECT_FALSE(model.showsCompanionColumn());
    showTab(Screen::speed);
    EXPECT_TRUE(model.showsCompanionColumn()) << "only the page is left alone";
    showTab(Screen::page);
    // Cleared after the screen changes, so that a signal from those cannot pass for the one the
    // margin's return must send.
    told = 0;
    tabs.display.setShow(MarginShow::marks);
    EXPECT_GE(told, 1);
    EXPECT_TRUE(model.showsCompanionColumn());
}

TEST_F(HubModelWidths, TheSidebarColumnIsNeverShownInSetup) {
    EXPECT_TRUE(model.showsSidebarColumn());
    model.setPlace(Place::setup());
    EXPECT_FALSE(model.showsSidebarColumn());
}

} // namespace
