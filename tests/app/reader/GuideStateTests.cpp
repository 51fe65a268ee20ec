/*
 * Checks the reading guide: the speed it reads from the settings, the pace that says whether it
 * moves by key or by time, and the line it stands on. Most cases put a session on a page, take the
 * guide from it and drive it through setPace, nextLine, setLines and moveLine. The settings file
 * is shared with the guide, so a case can change a value under it or see what it stored. The timed
 * loop and the scroll's motion go on when a case advances `time`, so waits are written as sums of
 * the guide's own durations with a small margin.
 */
#include "ReaderTestSupport.h"

#include "reader/GuideState.h"

namespace lumera::testing {
namespace {

using Pace = GuideState::Pace;

class GuideStateTest : public OnPageTest {
protected:
    QVariant setting(const char* key) const { return settingsFile->value(QLatin1String(key)); }
    // A self-paced guide moved onto the last line of the section on the page.
    static void toLastLine(GuideState& guide) {
        // Self-paced first, so that no timed loop moves the line too. The loop below stops at size
        // - 1, because one more nextLine there would finish the section instead of moving the
        // line.
        guide.setPace(Pace::steps);
        while (guide.line() + 1 < int(guide.lineRects().size()))
            guide.nextLine();
    }
};

// A layout of `lines` lines whose words are the given tokens, one line after another.
SectionLayout layoutOf(const std::vector<std::vector<int>>& lines) {
    // Lines are 20 high and stacked without a gap, so line i starts at y = 20 * i. An empty token
    // list still makes a line, one without words, while no lists at all make a layout without
    // lines.
    SectionLayout layout;
    double y = 0;
    for (const auto& tokens : lines) {
        SectionLayout::Line line;
        line.rect = {0, y, 400, 20};
        // Words of one line all share one rectangle; a case that uses this layout may rely on the
        // tokens and the line rectangles, not on where a word stands.
        for (const int token : tokens)
            line.words.push_back({token, std::nullopt, {0, y, 10, 20}});
        layout.lines.push_back(line);
        y += 20;
    }
    return layout;
}

TEST_F(GuideStateTest, TheSpeedIsTheStoredOneInRangeElseThePagePace) {
    auto session = open(doc.id);
    // Both ends of the range count: 150 and 900 are taken as stored, while 120 and 901 are dropped
    // for the measured pace rather than clamped to the nearest end.
    const int measured = session->readingTime().pace().wordsAMinute();
    const std::pair<QVariant, int> cases[] = {
        {QVariant(), measured}, {120, measured}, {150, 150}, {900, 900}, {901, measured}, {QStringLiteral("fast"), measured},
    };
    // One session serves all the cases, so the guide has to look the setting up at each call and
    // not keep the value it was made with. An invalid QVariant stands for no stored value.
    for (const auto& [value, expected] : cases) {
        if (value.isValid())
            settingsFile->setValue("guideWPM", value);
        else
            settingsFile->remove("guideWPM");
        EXPECT_EQ(session->guide().wpm(), expected) << value.toString().toStdString();
    }
}

TEST_F(GuideStateTest, WithoutItsSessionTheGuideTimesAtTheAverageSpeed) {
    auto session = open(doc.id);
    // A guide made by hand, apart from the session's own, so that it is still there once the
    // session is gone. Every call after the reset has to cope without a session, and moves must
    // leave the line at 0.
    GuideState guide(*session, time, ReaderSettings(settingsFile));
    session.reset();
    EXPECT_EQ(guide.wpm(), GuideState::fallbackWPM);
    EXPECT_FALSE(guide.canMove());
    guide.nextLine();
    guide.previousLine();
    guide.moveLine(3);
    EXPECT_EQ(guide.line(), 0);
}

TEST_F(GuideStateTest, ALineTakesItsCharactersAtTheGuideSpeedAndNeverUnderSixTenths) {
    // Words of nine letters count ten characters each with their space.
    auto session = std::make_unique<ReaderSession>(
        stored(document({paragraph("b1", "Abcdefghi bcdefghij cdefghijk defghijkl efghijklm "
                                         "fghijklmn ghijklmno hijklmnop")})),
        300, time, ReaderSettings(settingsFile));
    // Stored after the session was made; the durations below still follow it, and follow the
    // change to 600 as well.
    settingsFile->setValue("guideWPM", 300);
    GuideState& guide = session->guide();
    guide.setLines(layoutOf({{0, 1, 2, 3, 4, 5}, {6}, {}, {7, 99}}));
    EXPECT_EQ(guide.lineGlyphs(), (std::vector<int>{60, 10, 0, 10})) << "tokens outside the plan add nothing";
    const std::pair<int, double> cases[] = {{0, 2.0}, {1, 0.6}, {2, 0.6}, {4, 0.6}, {-1, 0.6}};
    for (const auto& [line, seconds] : cases)
        EXPECT_DOUBLE_EQ(guide.seconds(line), seconds) << line;
    settingsFile->setValue("guideWPM", 600);
    EXPECT_DOUBLE_EQ(guide.seconds(0), 1.0);
}

TEST_F(GuideStateTest, SteppingMovesToTheNextMultipleOfTwentyFiveWithinRange) {
    auto session = open(doc.id);
    GuideState& guide = session->guide();
    // The first two cases start from this speed with nothing stored, and their results hold only
    // for a start between 225 and 250.
    ASSERT_EQ(guide.wpm(), 238);
    struct Case {
        int from; // 0: nothing stored
        int steps;
        int to;
    };
    // A step goes to a multiple of 25, not 25 further: 238 goes up to 250 and down to 225, not to
    // 263 or 213. From a multiple it moves a full 25, and at 900 or 150 it stays at the bound.
    const Case cases[] = {{0, 1, 250}, {0, -1, 225}, {250, 1, 275}, {250, -1, 225}, {900, 1, 900}, {150, -1, 150}};
    for (const Case& c : cases) {
        if (c.from)
            settingsFile->setValue("guideWPM", c.from);
        else
            settingsFile->remove("guideWPM");
        // Taken before the step, since the version must rise by one in each case, also at a bound
        // where the speed stays the same.
        const int version = guide.speedVersion();
        guide.stepSpeed(c.steps);
        EXPECT_EQ(guide.wpm(), c.to) << c.from << " by " << c.steps;
        EXPECT_EQ(setting("guideWPM").toInt(), c.to);
        EXPECT_EQ(guide.speedVersion(), version + 1) << "told even when nothing changed";
    }
}

TEST_F(GuideStateTest, AGuideMadeWithTheGuideAsReadingAidTakesTheStoredPace) {
    struct Case {
        const char* aid;
        const char* pace;
        std::optional<Pace> expected;
    };
    // A stored pace that is not known falls back to steps. With another reading aid the guide is
    // off, even though "timed" is stored.
    const Case cases[] = {{"guide", "timed", Pace::timed}, {"guide", "steps", Pace::steps},
                          {"guide", "whatever", Pace::steps}, {"none", "timed", std::nullopt},
                          {"speed", "timed", std::nullopt}};
    for (const Case& c : cases) {
        // Both settings have to be in place before the session is opened, because the guide takes
        // its pace from them when it is made.
        settingsFile->setValue("readingAid", c.aid);
        settingsFile->setValue("guidePace", c.pace);
        auto session = open(doc.id);
        EXPECT_EQ(session->guide().pace(), c.expected) << c.aid << " " << c.pace;
        kill(session);
    }
}

TEST_F(GuideStateTest, ATimedGuideMadeOnThePagePlaysAtOnce) {
    settingsFile->setValue("readingAid", "guide");
    settingsFile->setValue("guidePace", "timed");
    auto session = onPage(0); // installing the layout makes the guide
    GuideState& guide = session->guide();
    EXPECT_TRUE(guide.playing());
    EXPECT_EQ(guide.step(), 0) << "the loop's first round comes after";
    // Advancing by nothing lets the waiting loop run its first round, which raises the step from 0
    // to 1 without moving any time on.
    time->advance(0);
    EXPECT_EQ(guide.step(), 1);
}

TEST_F(GuideStateTest, ThePaceStoresItselfAndOnlyAChangeStopsPlay) {
    auto session = onPage(0);
    GuideState& guide = session->guide();
    guide.setPace(Pace::timed);
    EXPECT_EQ(setting("guidePace").toString(), "timed");
    EXPECT_TRUE(guide.playing());
    // A value that neither pace writes, put in behind the guide's back: if setting the same pace
    // stored anything, it would be overwritten.
    settingsFile->setValue("guidePace", "marker");
    guide.setPace(Pace::timed);
    EXPECT_EQ(setting("guidePace").toString(), "marker") << "the same pace stores nothing";
    EXPECT_TRUE(guide.playing());

    time->advance(0);
    time->advance(guide.seconds(0) + 0.01);
    ASSERT_EQ(guide.line(), 1);
    guide.setPace(Pace::steps);
    EXPECT_FALSE(guide.playing());
    EXPECT_EQ(setting("guidePace").toString(), "steps");
    EXPECT_EQ(guide.line(), 1) << "the line stays";
    time->advance(10);
    EXPECT_EQ(guide.line(), 1) << "the loop is gone";

    guide.setPace(std::nullopt);
    EXPECT_EQ(setting("guidePace").toString(), "steps") << "off stores nothing";
}

TEST_F(GuideStateTest, SwitchingOnStartsAtTheFirstLineAndSwitchingOffKeepsTheLine) {
    auto session = onPage(0);
    GuideState& guide = session->guide();
    guide.setPace(Pace::steps);
    for (int i = 0; i < 5; ++i)
        guide.nextLine();
    ASSERT_EQ(guide.line(), 5);
    const auto rects = guide.lineRects();
    guide.setPace(std::nullopt);
    EXPECT_EQ(guide.line(), 5);
    EXPECT_EQ(guide.lineRects().size(), rects.size());
    guide.nextLine();
    EXPECT_EQ(guide.line(), 5) << "an off guide does not move";
    guide.setPace(Pace::steps);
    EXPECT_EQ(guide.line(), 0);
}

TEST_F(GuideStateTest, SwitchedOnInTheMiddleOfASectionTheGuideStartsAtTheFirstLineOnScreen) {
    auto session = onPage(0);
    GuideState& guide = session->guide();
    const SectionLayout& layout = *session->layout();
    ASSERT_GT(layout.lines.size(), 30u);
    guide.setLines(layout);
    const struct {
        double offset;
        int line;
    } cases[] = {
        {0, 0},
        {layout.lines[20].rect.y, 20},     // a line's top at the top of the screen
        {layout.lines[20].rect.y + 1, 21}, // line 20 is cut: the first whole line
    };
    // The guide must be off at the start of each round: going from steps to steps would not place
    // the line again, which is why each round ends by switching it off.
    for (const auto& c : cases) {
        session->scroll().move(c.offset, std::nullopt);
        // Lets the scroll come to rest, so that the guide is switched on at the offset the case
        // names.
        time->advance(1);
        guide.setPace(Pace::steps);
        EXPECT_EQ(guide.line(), c.line) << c.offset;
        const double offset = session->scroll().offset();
        EXPECT_GE(guide.lineRect()->top(), offset) << "the lit line is on screen";
        EXPECT_LE(guide.lineRect()->bottom(), offset + session->scroll().extent().viewport);
        guide.setPace(std::nullopt);
    }
}

TEST_F(GuideStateTest, TheLineKeepsItselfOnScreen) {
    auto session = onPage(0);
    GuideState& guide = session->guide();
    guide.setPace(Pace::steps);
    const int lines = int(guide.lineRects().size());
    ASSERT_GT(lines, 40);
    // With more than 40 lines, 35 steps go far enough to need scrolling and still stay short of
    // the end, where the section would be finished.
    for (int i = 0; i < 35; ++i)
        guide.nextLine();
    time->advance(1); // the scroll's motion ends
    const QRectF rect = *guide.lineRect();
    const double offset = session->scroll().offset();
    EXPECT_GT(offset, 0);
    EXPECT_GE(rect.top(), offset);
    EXPECT_LE(rect.bottom(), offset + session->scroll().extent().viewport);
}

TEST_F(GuideStateTest, PastTheLastLineTheSectionIsFinished) {
    auto session = onPage(0);
    GuideState& guide = session->guide();
    toLastLine(guide);
    // Copied before the step, because its token range is the key by which the read of the finished
    // section is looked up afterwards.
    const auto first = session->plan().sections[0];
    guide.nextLine();
    EXPECT_EQ(session->sectionAtPosition()->index, 1);
    const auto read = record(store->sectionReads(doc.id), first.tokens);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->passedAt);
    EXPECT_EQ(guide.line(), 0) << "the next section's layout places the line at its start";
}

TEST_F(GuideStateTest, UpFromTheFirstLineGoesBackOrOpensTheOverview) {
    struct Case {
        int section;
        bool overview;
        double scrolled;
        ReaderSession::Screen screen;
        int sectionAfter;
    };
    const Case cases[] = {
        {0, true, 0, ReaderSession::Screen::overview, 0},
        {0, false, 0, ReaderSession::Screen::page, 0},
        {0, true, 40, ReaderSession::Screen::page, 0}, // not at the top
        {2, true, 40, ReaderSession::Screen::page, 1}, // wherever the page is scrolled
    };
    for (const Case& c : cases) {
        auto session = onPage(c.section);
        session->setOverviewEnabled(c.overview);
        GuideState& guide = session->guide();
        guide.setPace(Pace::steps);
        session->scroll().move(c.scrolled, std::nullopt);
        ASSERT_EQ(guide.line(), 0);
        guide.previousLine();
        EXPECT_EQ(session->screen(), c.screen) << c.section << " " << c.overview << " " << c.scrolled;
        EXPECT_EQ(session->sectionAtPosition()->index, c.sectionAfter);
        if (c.sectionAfter != c.section) {
            const auto line = session->layout()->lineIndexContaining(session->position());
            ASSERT_TRUE(line);
            EXPECT_EQ(guide.line(), *line) << "the line stands on the position at the section's end";
            EXPECT_GT(guide.line(), 0);
        }
        kill(session);
    }
}

TEST_F(GuideStateTest, NewLinesClampTheLineAndAMoveFindsTheTokenOrTheScreen) {
    auto session = onPage(0);
    GuideState& guide = session->guide();
    guide.setPace(Pace::steps);
    for (int i = 0; i < 6; ++i)
        guide.nextLine();
    guide.setLines(layoutOf({{0}, {1}, {2}}));
    EXPECT_EQ(guide.line(), 2);
    guide.setLines(layoutOf({}));
    EXPECT_EQ(guide.line(), 0);
    EXPECT_FALSE(guide.lineRect());

    const SectionLayout& layout = *session->layout();
    guide.setLines(layout);
    const int token = layout.lines[7].words.front().token;
    guide.moveLine(token);
    EXPECT_EQ(guide.line(), 7);
    session->scroll().move(layout.lines[12].rect.y + 1, std::nullopt);
    guide.moveLine(session->plan().sections[2].tokens.lower); // not on this page
    EXPECT_EQ(guide.line(), 12) << "the first line whose bottom lies below the offset";
}

TEST_F(GuideStateTest, TheTimedLoopMovesLineByLineUntilStopped) {
    settingsFile->setValue("guideWPM", 300);
    auto session = onPage(0);
    GuideState& guide = session->guide();
    std::vector<GuideState::Field> told;
    QObject::connect(&guide, &GuideState::changed, [&](GuideState::Field field) { told.push_back(field); });
    guide.setPace(Pace::timed);
    time->advance(0);
    EXPECT_EQ(guide.step(), 1);
    const double first = guide.seconds(0);
    time->advance(first - 0.02);
    EXPECT_EQ(guide.line(), 0);
    time->advance(0.04);
    EXPECT_EQ(guide.line(), 1);
    EXPECT_EQ(guide.step(), 2);
    guide.stop();
    EXPECT_FALSE(guide.playing());
    time->advance(30);
    EXPECT_EQ(guide.line(), 1) << "never moves after a stop";
    EXPECT_EQ(std::count(told.begin(), told.end(), GuideState::Field::step), 2);
}

TEST_F(GuideStateTest, TheTimedLoopPausesAfterASectionAndEndsOffThePage) {
    auto session = onPage(0);
    GuideState& guide = session->guide();
    toLastLine(guide);
    const int lines = int(guide.lineRects().size());
    guide.setPace(Pace::timed); // from steps: the line stays
    ASSERT_EQ(guide.line(), lines - 1);
    time->advance(0);
    time->advance(guide.seconds(lines - 1) + 0.01);
    ASSERT_EQ(session->sectionAtPosition()->index, 1);
    const int step = guide.step();
    // The wait so far falls just short of the pause, even counting the 0.01 by which the last line
    // was overrun; the 0.04 that follows carries it over.
    time->advance(GuideState::sectionPause - 0.02);
    EXPECT_EQ(guide.step(), step) << "waits before timing the next section's first line";
    time->advance(0.04);
    EXPECT_EQ(guide.step(), step + 1);

    session->toggleStyle();
    EXPECT_FALSE(guide.playing()) << "switching to speed reading stops the guide";
    session->toggleStyle();
    guide.start();
    ASSERT_TRUE(guide.playing());
    session->setOverviewEnabled(true);
    session->openOverview();
    // The loop is asked to have ended once time has passed, not at the very call that leaves the
    // page.
    time->advance(5);
    EXPECT_FALSE(guide.playing()) << "the loop ends when the page is gone";
}

// The lines of the section just finished stay until the next section's layout arrives:
// neither the timed loop nor a key may move on them, or that section ends unread.
TEST_F(GuideStateTest, TheGuideHoldsUntilTheNextSectionsLinesArrive) {
    auto session = onPage(0);
    GuideState& guide = session->guide();
    const SectionLayout first = *session->layout();
    toLastLine(guide);
    guide.setPace(Pace::timed);
    time->advance(0);
    time->advance(guide.seconds(guide.line()) + 0.01);
    ASSERT_EQ(session->sectionAtPosition()->index, 1);
    const SectionLayout second = *session->layout();
    // As when the layout is made on the thread pool: the page still holds the old lines.
    guide.setLines(first);
    // Going to steps and back starts play anew on the old lines and keeps the line, which is still
    // the last one: a single move from there would finish the next section.
    guide.setPace(Pace::steps);
    guide.setPace(Pace::timed);
    ASSERT_TRUE(guide.linesStale());
    const int step = guide.step();
    time->advance(60);
    EXPECT_EQ(session->sectionAtPosition()->index, 1) << "the next section is not finished unread";
    EXPECT_EQ(guide.step(), step) << "no line is timed on the old lines";
    EXPECT_TRUE(guide.playing()) << "play holds";
    guide.setPace(Pace::steps);
    for (int i = 0; i < 200; ++i)
        guide.nextLine();
    EXPECT_EQ(session->sectionAtPosition()->index, 1) << "keys wait for the lines too";

    // Play starts while the old lines are still in place, so the loop is already waiting when the
    // new ones arrive.
    guide.setPace(Pace::timed);
    // The session installs the layout and puts the line on the position, as it does.
    guide.setLines(second);
    guide.moveLine(session->position());
    EXPECT_FALSE(guide.linesStale());
    time->advance(GuideState::linesPoll + 0.01);
    EXPECT_EQ(guide.step(), step + 1) << "play goes on once the lines are there";
    EXPECT_EQ(guide.line(), 0);
    time->advance(guide.seconds(0) + 0.01);
    EXPECT_EQ(guide.line(), 1);
}

TEST_F(GuideStateTest, NothingMovesOrStartsWhereTheGuideCannotMove) {
    auto session = onPage(0);
    GuideState& guide = session->guide();
    guide.start();
    EXPECT_FALSE(guide.playing()) << "off";
    guide.setPace(Pace::steps);
    guide.start();
    EXPECT_FALSE(guide.playing()) << "self-paced";
    session->toggleStyle();
    guide.nextLine();
    EXPECT_EQ(guide.line(), 0);
    // The pace can be changed during speed reading, but unlike on the page, choosing timed doesn't
    // start play there.
    guide.setPace(Pace::timed);
    EXPECT_FALSE(guide.playing()) << "speed reading";
}

TEST_F(GuideStateTest, ClosingStopsPlayAndKeepsThePace) {
    auto session = onPage(0);
    session->guide().setPace(Pace::timed);
    ASSERT_TRUE(session->guide().playing());
    session->close();
    EXPECT_FALSE(session->guide().playing());
    EXPECT_EQ(session->guide().pace(), Pace::timed) << "the pace stays";
}

} // namespace
} // namespace lumera::testing
