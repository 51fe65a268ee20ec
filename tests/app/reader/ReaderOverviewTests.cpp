/*
 * Follows a reader who comes back to a document: which screen opens, what the recap and the
 * overview hold, and when a section plan that arrives late takes effect. Stored entries with a
 * chosen place and time of last opening are reopened, so a screen depends on the place, the time
 * away, the number of sections and the settings. Moving the reader then changes what counts as
 * read and lets a held plan in.
 */
#include "ReaderTestSupport.h"

namespace lumera::testing {
namespace {

using Screen = ReaderSession::Screen;

class ReaderOverviewTest : public ReaderStoreTest {
protected:
    // A document of `sections` planned sections, last opened `away` seconds ago at `position`.
    std::unique_ptr<ReaderSession> reopen(int sections, double away, int position) {
        Document made = blocksOf(sections);
        made.sectionPlan = plannedSections(made);
        // The date is counted back from the test's clock, so the time away is exact to the second.
        LibraryEntry entry{made, position, Date{time->now().sinceReference - away}, std::nullopt};
        store->save(entry);
        auto session = open(made.id);
        session->setOverviewEnabled(true);
        // This is a request, not a command: where the overview does not apply, the session stays
        // on the page or in speed reading.
        session->openOverview();
        return session;
    }
};

TEST_F(ReaderOverviewTest, TheRecapComesFirstAfterADayAway) {
    struct Case {
        double away;
        Screen screen;
    };
    // A day has 86'400 seconds, and exactly that much is enough for the recap; one second less
    // leads to the overview. Place 1400 lies in the third section, as each section has 650 words,
    // so there are earlier sections to recall.
    for (const Case& c : {Case{86'399, Screen::overview}, Case{86'400, Screen::previously}}) {
        auto session = reopen(3, c.away, 1400);
        EXPECT_EQ(session->screen(), c.screen) << c.away;
        kill(session);
    }
}

TEST_F(ReaderOverviewTest, TheRecapShowsOncePerSession) {
    auto session = reopen(3, 90'000, 1400);
    ASSERT_EQ(session->screen(), Screen::previously);
    // Goes to the place the reader already has, so the second opening differs from the first only
    // in that the recap was shown.
    session->go(session->position());
    session->openOverview();
    EXPECT_EQ(session->screen(), Screen::overview);
}

TEST_F(ReaderOverviewTest, ADocumentOpenedAtItsStartNeverShowsTheRecap) {
    auto session = reopen(3, 90'000, 0);
    EXPECT_EQ(session->screen(), Screen::overview);
}

TEST_F(ReaderOverviewTest, TheRecapSumsUpTheLastThreeEarlierSections) {
    // Word 3260 lies in section 5, with sections 0 to 4 before it, and only the last three of
    // those, 2 to 4, are summed up. In the shorter document word 1310 lies in section 2, so just
    // two are there to take.
    auto five = reopen(6, 90'000, 5 * 650 + 10);
    const auto read = five->previouslyRead();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read.front().index, 2);
    EXPECT_EQ(read.back().index, 4);
    kill(five);
    auto two = reopen(3, 90'000, 2 * 650 + 10);
    EXPECT_EQ(two->previouslyRead().size(), 2u);
}

TEST_F(ReaderOverviewTest, OneSectionOrSpeedReadingNeverOpensTheOverview) {
    auto single = reopen(1, 90'000, 10);
    EXPECT_EQ(single->screen(), Screen::page);
    kill(single);
    settingsFile->setValue("readingAid", "speed");
    auto speed = reopen(3, 90'000, 10);
    EXPECT_EQ(speed->screen(), Screen::speed);
}

TEST_F(ReaderOverviewTest, WhereTheReaderStoppedAndTheMinutesLeft) {
    auto session = reopen(2, 10, 0);
    EXPECT_FALSE(session->lastSentenceRead()) << "nothing read at the start";
    session->go(20); // the first token of the third sentence
    ASSERT_TRUE(session->lastSentenceRead());
    // Standing on the first word of sentence 2 means that sentence 1 was the last one finished.
    EXPECT_EQ(session->lastSentenceRead()->index, 1);

    struct Case {
        int left;
        int minutes;
    };
    const auto first = session->plan().sections[0];
    // The minutes are rounded to the nearest. Cutting off could give 1 for 119 words only at a
    // pace of 119 or less, and 650 words would then give at least 5, not 3. Ninety words round
    // down to 0.
    for (const Case& c : {Case{90, 0}, Case{119, 1}, Case{650, 3}}) {
        session->go(first.tokens.upper - c.left);
        EXPECT_EQ(session->minutesLeftInSection(), c.minutes) << c.left;
    }
}

TEST_F(ReaderOverviewTest, KeyIdeasAreRevealedAsTheReaderPassesThem) {
    auto session = reopen(3, 10, 0);
    const auto second = session->plan().sections[1];
    const auto ahead = session->overviewIdeas(second);
    EXPECT_TRUE(ahead.revealed.empty());
    EXPECT_EQ(ahead.next, second.keyIdeas.front());
    // Must come before markSectionRead, which takes no section and so acts on the one the reader
    // is in.
    session->goToSection(1);
    session->readingTime().markSectionRead();
    const auto done = session->overviewIdeas(second);
    EXPECT_EQ(done.revealed, second.keyIdeas);
    EXPECT_FALSE(done.next);
}

TEST_F(ReaderOverviewTest, ASectionPlanArrivingUnderALaidOutPageIsHeldUntilTheReaderLeaves) {
    Document made = blocksOf(4, 300);
    stored(made);
    auto session = open(made.id);
    // The pane size is what gives the page a layout, and it is the layout under the reader's eyes
    // that makes a new plan wait.
    session->setPaneSize({800, 600});
    session->goToSection(0);
    ASSERT_TRUE(session->pageShowsLayout());
    // A copy, since the session's own sections are replaced later in the test.
    const auto before = session->plan().sections;
    // Four blocks of 300 words make two sections without a section plan and four with one, so the
    // count tells which division is in use.
    ASSERT_EQ(before.size(), 2u);
    const SectionPlan plan = plannedSections(made); // a section for every block
    session->receiveSectionPlan(plan);
    EXPECT_TRUE(session->planHeld());
    EXPECT_EQ(session->plan().sections, before);
    EXPECT_EQ(store->loadEntry(made.id)->document.sectionPlan, plan) << "stored at once";
    // The held plan may be ready only after the event loop has run. The section change below needs
    // it, as that is the moment it is put in place.
    EXPECT_TRUE(waitFor([&] { return session->heldPlan().has_value(); }));
    session->goToSection(1);
    EXPECT_FALSE(session->planHeld());
    EXPECT_EQ(session->plan().sections.size(), 4u);
}

TEST_F(ReaderOverviewTest, ASectionPlanArrivingInSpeedReadingAppliesAtOnce) {
    settingsFile->setValue("readingAid", "speed");
    Document made = blocksOf(4, 300);
    stored(made);
    auto session = open(made.id);
    // No page is laid out in this mode, so there is nothing to disturb and no reason to hold the
    // plan back.
    session->receiveSectionPlan(plannedSections(made));
    EXPECT_FALSE(session->planHeld());
    EXPECT_EQ(session->plan().sections.size(), 4u);
}

} // namespace
} // namespace lumera::testing
