/*
 * Runs reader sessions against a real library store and a simulated clock, and checks how much
 * reading time is counted, when it is written and how a section then rates. Ticks from readFor
 * gather pending seconds in the session's ReadingTime; its report callback carries them to the
 * store, which hands the section records back to the session. The first tick of a fresh session
 * only sets the starting point, so n ticks in a row give at most n - 1 seconds.
 */
#include "FakeReaderHost.h"
#include "ReaderTestSupport.h"

#include "Library/Store/ReadRule.h"

namespace lumera::testing {
namespace {

class ReadingTimeTest : public ReaderStoreTest {
protected:
    Document doc = sectionedDocument();
    LibraryEntry entry = stored(doc);
};

TEST_F(ReadingTimeTest, ReadingIsStoredPerSectionAndComesBackAfterAKill) {
    auto session = open(doc.id);
    const auto sections = session->plan().sections;
    readFor(*session, 61);
    session->goToSection(1);
    readFor(*session, 12);
    kill(session);

    // The new store is built before the assignment frees the old one, so both have the library
    // file open for a moment.
    store = openStore(); // a new run of the program
    auto reopened = open(doc.id);
    EXPECT_EQ(reopened->position(), sections[1].tokens.lower);
    const auto reads = reopened->readingTime().sectionReads();
    const auto first = record(reads, sections[0].tokens);
    const auto second = record(reads, sections[1].tokens);
    ASSERT_TRUE(first && second);
    EXPECT_DOUBLE_EQ(first->focusedSeconds, 60.0) << "every tick after the first adds a second";
    // The estimate uses 238 words a minute, not the 300 the session was opened with: 650 words
    // come to about 163.9 s. The 60 s stored are less than half of that and the section was not
    // passed, so it rates as opened below.
    EXPECT_DOUBLE_EQ(first->estimatedSeconds, 650.0 / 238.0 * 60.0);
    EXPECT_FALSE(first->passedAt) << "a jump away is not a pass";
    // Twelve seconds gathered in section 1: ten written in portions of five, two lost with
    // the killed program.
    EXPECT_DOUBLE_EQ(second->focusedSeconds, 10.0);
    EXPECT_EQ(reopened->readingTime().readState(sections[0])->state, ReadState::opened);
}

TEST_F(ReadingTimeTest, FinishingASectionRecordsItAsPassedWithItsPendingTime) {
    auto session = open(doc.id);
    const auto first = session->plan().sections[0];
    readFor(*session, 4);
    // Finishing writes the 3 pending seconds without waiting for a portion of five, then moves to
    // the next section. Three seconds against about 164 rate as skimmed even though the section is
    // passed.
    session->finishSection(first);
    const auto read = record(store->sectionReads(doc.id), first.tokens);
    ASSERT_TRUE(read);
    EXPECT_DOUBLE_EQ(read->focusedSeconds, 3.0);
    EXPECT_TRUE(read->passedAt);
    EXPECT_EQ(session->readingTime().readState(first)->state, ReadState::skimmed);
    EXPECT_EQ(session->position(), session->plan().sections[1].tokens.lower);
}

TEST_F(ReadingTimeTest, TicksCountOnlyWhileTheReaderIsPlausiblyReading) {
    struct Case {
        const char* name;
        bool active;
        double sinceMove; // seconds between the last settle and the ticks
        int counted;      // seconds gathered over five ticks
    };
    // The limit is 300 s after the last move, inclusive. Waiting 295 s puts the five ticks at 296
    // to 300 s, so all are in time and four count after the first. Waiting 299.5 s puts the first
    // tick at 300.5 s, so none counts. Whole and half seconds are exact in a double, so rounding
    // cannot blur the boundary.
    const Case cases[] = {
        {"active and recent", true, 0, 4},
        {"window not in front", false, 0, 0},
        {"exactly the idle limit", true, 300 - 5, 4},
        {"just past the idle limit", true, 300.5 - 1, 0},
    };
    for (const Case& c : cases) {
        auto session = open(doc.id);
        session->go(3);
        time->advance(c.sinceMove);
        readFor(*session, 5, c.active);
        EXPECT_DOUBLE_EQ(session->readingTime().readPending(), c.counted) << c.name;
        // Ticks that count nothing still move the tick time on, so a later counted tick does not
        // take in the idle stretch.
        EXPECT_EQ(session->readingTime().readTickAt(), time->now()) << c.name;
        kill(session);
    }
}

TEST_F(ReadingTimeTest, ATickAfterALongGapAddsAtMostTwoSeconds) {
    auto session = open(doc.id);
    readFor(*session, 2);
    const double before = session->readingTime().readPending();
    time->advance(600);
    // Without this move the tick would fall past the idle limit and add nothing. With it, the 600
    // s since the last tick are cut to the cap, and 1 + 2 pending seconds stay below the five that
    // would be written out.
    session->go(session->position()); // the reader is back and moves
    session->readingTime().tick(true, time->now());
    EXPECT_DOUBLE_EQ(session->readingTime().readPending() - before, ReadingTime::tickCap);
}

TEST_F(ReadingTimeTest, SpeedReadingCountsOnlyWhilePlaying) {
    settingsFile->setValue("readingAid", "speed");
    auto session = open(doc.id);
    // Nothing here starts playback, so all five ticks are ignored.
    readFor(*session, 5);
    EXPECT_EQ(session->readingTime().readPending(), 0);
}

TEST_F(ReadingTimeTest, ScreensOtherThanThePageAndSpeedCountNothing) {
    auto session = open(doc.id);
    const auto last = session->plan().sections.back();
    session->go(last.tokens.lower);
    session->finishSection(last);
    ASSERT_EQ(session->screen(), ReaderSession::Screen::finished);
    readFor(*session, 5);
    EXPECT_EQ(session->readingTime().readPending(), 0);
}

TEST_F(ReadingTimeTest, LeavingASectionReportsItsRemainderThenOpensTheNext) {
    auto session = open(doc.id);
    std::vector<ReadProgress> reports;
    std::vector<std::size_t> carried;
    // This replaces the callback that open() attached, so reports in this test no longer reach the
    // store.
    session->readingTime().setOnRead(
        [&](const ReadProgress& progress, const std::vector<TokenRange>& all) {
            reports.push_back(progress);
            carried.push_back(all.size());
        });
    readFor(*session, 4);
    // The first tick has already reported the opening of section 0; clearing leaves just what the
    // jump itself reports.
    reports.clear();
    carried.clear();
    session->goToSection(1);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].section, session->plan().sections[0].tokens);
    EXPECT_DOUBLE_EQ(reports[0].seconds, 3.0);
    EXPECT_FALSE(reports[0].passed);
    EXPECT_EQ(reports[1].section, session->plan().sections[1].tokens);
    EXPECT_EQ(reports[1].seconds, 0);
    // Both reports carry the ranges of all three sections, not just the one they concern.
    EXPECT_EQ(carried, (std::vector<std::size_t>{3, 3}));
}

TEST_F(ReadingTimeTest, AShortSectionIsWrittenOnceItsTimeCanMakeItReadNotEverySecond) {
    const Document note = document({paragraph("n1", prose("Brief", 30))});
    stored(note);
    auto session = open(note.id);
    const auto shortSection = session->plan().sections.back();
    ASSERT_LT(shortSection.wordCount, ReadingTime::shortSectionWords);
    session->goToSection(shortSection.index);
    const int before = reads;
    // Thirty words at 238 a minute take about 7.6 s, so half is reached near 4 s. Writes near 4,
    // 9, 14, 19, 24 and 29 s make six, within the bound even with one more for opening the record.
    readFor(*session, 31);
    // Thirty counted seconds: written when they reach half the estimate, then every five.
    EXPECT_LE(reads - before, 8);
    EXPECT_EQ(session->readingTime().readState(shortSection)->state, ReadState::read);
    const auto read = record(store->sectionReads(note.id), shortSection.tokens);
    ASSERT_TRUE(read);
    EXPECT_GE(read->focusedSeconds + session->readingTime().readPending(), 30.0);
}

TEST_F(ReadingTimeTest, MarkingASectionReadStoresIt) {
    auto session = open(doc.id);
    session->goToSection(2);
    // The mark goes through the callback to the store, and the records read back from it make the
    // section read without any time spent on it.
    session->readingTime().markSectionRead();
    const auto section = session->plan().sections[2];
    EXPECT_EQ(session->readingTime().readState(section)->state, ReadState::read);
    EXPECT_TRUE(record(store->sectionReads(doc.id), section.tokens)->marked);
}

TEST_F(ReadingTimeTest, AFlushReportsThePendingTimeOnce) {
    auto session = open(doc.id);
    std::vector<ReadProgress> reports;
    session->readingTime().setOnRead(
        [&](const ReadProgress& progress, const auto&) { reports.push_back(progress); });
    readFor(*session, 3);
    session->readingTime().flushPendingRead(time->now());
    session->readingTime().flushPendingRead(time->now());
    ASSERT_EQ(reports.size(), 2u) << "the first tick opens the record";
    EXPECT_DOUBLE_EQ(reports[1].seconds, 2.0);
    EXPECT_EQ(session->readingTime().readPending(), 0);
}

TEST_F(ReadingTimeTest, ADocumentReadWithoutSectionRecordsCountsEverySectionRead) {
    FakeReaderHost host(*store);
    LibrarySummary summary = entry.summary();
    summary.read.readAt = Date{12345};
    host.summaries[doc.id] = summary;
    // Built by hand rather than with open(), so no section records are handed over and the state
    // comes from the document's readAt in the host's summary. The host is declared first and so
    // outlives the session that points to it.
    auto session = std::make_unique<ReaderSession>(entry, 300, time, ReaderSettings(settingsFile));
    session->setHost(&host);
    const auto section = session->plan().sections[2];
    EXPECT_EQ(session->readingTime().readState(section),
              (ReadRule::SectionState{ReadState::read, Date{12345}}));
    attach(*session);
    session->goToSection(0); // one record now exists, and only records decide
    EXPECT_FALSE(session->readingTime().readState(section));
}

TEST_F(ReadingTimeTest, TimeLeftOnThePageCountsWordsAtTheMeasuredPace) {
    auto session = open(doc.id);
    const auto first = session->plan().sections[0];
    // The word at the position still counts as unread: 119 words at 238 a minute are 30 s, and on
    // the last word one is left, about 0.25 s. At the session's 300 words a minute the first would
    // be 23.8 s.
    session->go(first.tokens.upper - 119);
    EXPECT_DOUBLE_EQ(session->readingTime().secondsLeftInSection(), 119.0 / 238.0 * 60.0);
    session->go(first.tokens.upper - 1);
    EXPECT_DOUBLE_EQ(session->readingTime().secondsLeftInSection(), 60.0 / 238.0);
}

} // namespace
} // namespace lumera::testing
