/*
 * Checks the arithmetic and wording behind the tab strip without building a strip: how titles
 * share its width, where a scrolled view may stand, and what a tab says of its progress and time
 * left. Most tests are tables of inputs with exact results, fed to functions that take plain
 * values. The last one uses a real session from TabMaker, to show that the reading those functions
 * work on follows the session's own position.
 */
#include "HubTestSupport.h"
#include "hub/HubTabs.h"

#include <gtest/gtest.h>

#include <limits>

using namespace lumera;
using namespace lumera::test;
using Phase = ReaderSession::Phase;

namespace {

TEST(TabTitleWidth, SharesTheStripWithinItsBounds) {
    struct Case {
        double width;
        int count;
        double title;
    };
    // The share is what remains after 64 beside each title and 2 between tabs: (700 - 3 * 64 - 2 *
    // 2) / 3 = 168. It is held between 64 and 180, so one tab in 400 stops at 180 and ten in 600
    // stay at 64. No tabs gives the widest title, an unknown width the narrowest.
    const std::vector<Case> cases{
        {700, 3, 168}, {400, 1, 180}, {600, 10, 64}, {0, 2, 64}, {300, 0, 180},
        {std::numeric_limits<double>::quiet_NaN(), 2, 64},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HubTabs::titleWidth(c.width, c.count), c.title) << c.width << " / " << c.count;
}

TEST(TabTitleWidths, WhatShortTitlesLeaveGoesToTheLongOnesAndNothingIsCutWhileThereIsRoom) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double width;
        std::vector<double> titles;
        std::vector<double> besides;
        std::vector<double> most;
    };
    // The room besides the titles and a gap of 2 between tabs come off first. In 500 that leaves
    // 500 - 128 - 2 = 370, and after the short title's 80 the long one gets 290. With 134 beside
    // the second title, 300 is left, then 220.
    const std::vector<Case> cases{
        // Two tabs in 560: a short title keeps its width, the long one takes the rest whole.
        {560, {80, 200}, {64, 64}, {80, 200}},
        // Too long for what is left: the long one gets all the rest and is cut only there.
        {500, {80, 400}, {64, 64}, {80, 290}},
        // A time left beside a title takes its room first.
        {500, {80, 400}, {64, 134}, {80, 220}},
        // Three long titles share evenly.
        {700, {300, 300, 300}, {64, 64, 64}, {168, 168, 168}},
        // Never below the narrowest: past the strip it scrolls.
        {200, {300, 300, 300}, {64, 64, 64}, {64, 64, 64}},
        // Nonsense widths read as nothing; an unknown strip gives the narrowest.
        {400, {nan, 100}, {64, 64}, {64, 100}},
        {nan, {100}, {64}, {64}},
        {400, {}, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HubTabs::titleWidths(c.width, c.titles, c.besides), c.most) << c.width;
}

TEST(TabsInTheStrip, TheViewStandsOnATabsEdgeAndShowsOnlyWholeTabs) {
    // Five tabs 100 wide, 2 apart: 0-100, 102-202, 204-304, 306-406, 408-508.
    std::vector<std::pair<double, double>> five;
    for (int i = 0; i < 5; ++i) five.emplace_back(i * 102.0, i * 102.0 + 100);
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> tabs;
        double width;
        double wanted;
        std::optional<size_t> keep;
        HubTabs::TabsView view;
    };
    // A view is its offset, then the width shown. With 140 wanted, the edge at 102 is nearer than
    // 204, and between 102 and 432 the last whole tab ends at 406, so 304 is shown. With 400
    // wanted, the last tab needs only 508 - 330 = 178, so the view stops at the next edge, 204.
    const std::vector<Case> cases{
        {"all fit: still, whole width", five, 600, 40, std::nullopt, {0, 600}},
        {"no tabs", {}, 300, 0, std::nullopt, {0, 300}},
        {"from the start, three whole", five, 330, 0, std::nullopt, {0, 304}},
        {"a scroll part way snaps to the nearest edge", five, 330, 140, std::nullopt, {102, 304}},
        {"no further than the last tab needs", five, 330, 400, std::nullopt, {204, 304}},
        {"the kept tab past the end brings the view on", five, 330, 0, 4, {204, 304}},
        {"the kept tab before the view brings it back", five, 330, 204, 1, {102, 304}},
        {"a kept tab in view moves nothing", five, 330, 102, 2, {102, 304}},
        {"a tab wider than the strip shows what fits", {{0, 400}, {402, 500}}, 300, 0, std::nullopt, {0, 300}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HubTabs::wholeTabs(c.tabs, c.width, c.wanted, c.keep), c.view)
            << c.name << ": " << HubTabs::wholeTabs(c.tabs, c.width, c.wanted, c.keep).offset << " "
            << HubTabs::wholeTabs(c.tabs, c.width, c.wanted, c.keep).shown;
}

TEST(MinutesLabel, CountsMinutesThenHours) {
    // Nothing left still reads as one minute, and whole hours drop their minutes part.
    const std::vector<std::pair<int, QString>> cases{
        {0, "1 min"}, {1, "1 min"}, {2, "2 min"}, {59, "59 min"}, {60, "1 h"}, {65, "1 h 5 min"},
        {120, "2 h"},
    };
    for (const auto& [minutes, label] : cases)
        EXPECT_EQ(minutesLabel(minutes), label) << minutes;
}

TEST(TabState, ProgressTimeLeftAndLabel) {
    struct Case {
        Phase phase;
        int position;
        int tokens;
        double secondsLeft;
        double progress;
        QString timeLeft;
        QString label;
    };
    // Seconds round to the nearest minute, never below one: 750 is 12.5 and reads 13, 89 reads 1,
    // and an endless time also reads 1. No tokens means no progress rather than a division by
    // zero. The finished phase counts as 1 even at 10 of 100, while takeaways keep their 0.9.
    const std::vector<Case> cases{
        {Phase::reading, 25, 100, 750, 0.25, "13 min", "Book, 13 min left"},
        {Phase::reading, 0, 0, 89, 0, "1 min", "Book, 1 min left"},
        {Phase::takeaways, 90, 100, 0, 0.9, "Finished", "Book, Finished"},
        {Phase::finished, 10, 100, 0, 1, "Finished", "Book, Finished"},
        {Phase::reading, 5, 100, std::numeric_limits<double>::infinity(), 0.05, "1 min",
         "Book, 1 min left"},
    };
    for (const Case& c : cases) {
        const HubTabs::Reading tab{"Book", c.phase, ReaderSession::Screen::page, c.position,
                                   c.tokens, c.secondsLeft};
        EXPECT_DOUBLE_EQ(HubTabs::progress(tab), c.progress);
        EXPECT_EQ(HubTabs::timeLeft(tab), c.timeLeft);
        EXPECT_EQ(HubTabs::accessibleLabel(tab), c.label);
    }
}

TEST(TabState, TimeLeftShowsOnHoverOrOffThePlainPage) {
    // A fresh reading stands on the plain page, where only the last flag brings the time out. On
    // the overview the middle flag is enough, and with neither it stays hidden.
    HubTabs::Reading tab;
    EXPECT_FALSE(HubTabs::showsTimeLeft(tab, true, false));
    EXPECT_TRUE(HubTabs::showsTimeLeft(tab, false, true));
    tab.screen = ReaderSession::Screen::overview;
    EXPECT_TRUE(HubTabs::showsTimeLeft(tab, true, false));
    EXPECT_FALSE(HubTabs::showsTimeLeft(tab, false, false));
}

TEST(TabState, TheStripReadsTheTabsSession) {
    TabMaker tabs;
    auto tab = tabs.make("Book");
    ReaderSession& session = tab->session();
    session.goToSection(1);
    const HubTabs::Reading read = HubTabs::reading(session);
    EXPECT_EQ(read.title, QStringLiteral("Book"));
    EXPECT_EQ(read.screen, ReaderSession::Screen::page);
    EXPECT_EQ(read.position, session.plan().sections[1].tokens.lower);
    EXPECT_EQ(read.tokens, int(session.plan().tokens.size()));
    EXPECT_GT(read.secondsLeft, 0);
    // The earlier reading is a value of its own, so it keeps the seconds from before this move.
    session.goToSection(2);
    EXPECT_LT(HubTabs::reading(session).secondsLeft, read.secondsLeft) << "a section less to read";
}

} // namespace
