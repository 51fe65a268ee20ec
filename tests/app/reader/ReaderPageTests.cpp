/*
 * Takes a session through the laid-out page: how its size follows the pane, how jumps, keys, drags
 * and the wheel scroll it, and how the time spent on it becomes reading time, pace and a saved
 * place. There is no layout before the pane has a size; onPage supplies one and goes to a section.
 * A drag at first moves only the offset. The place follows when the scroll has rested for a moment
 * of the test's clock, and that settling is also what credits words and seconds.
 */
#include "ReaderTestSupport.h"

#include "reader/PageStyle.h"
#include "style/Appearance.h"
#include "style/Typography.h"

#include <cmath>

namespace lumera::testing {
namespace {

class ReaderPageTest : public OnPageTest {
protected:
    // Turns distances given in lines into offsets. It has to match the type the sessions here are
    // set in, or the bounds in the tests would not fit the page.
    static double line() { return pageLine(15, false); }
};

TEST_F(ReaderPageTest, WidthAndViewportFollowThePane) {
    struct Case {
        QSizeF pane;
        std::optional<double> measure;
        bool overviewBar;
        double width;
        double viewport;
    };
    // The viewport is the pane's height less 52, and 42 less again with the overview bar: 600
    // gives 548 and 506. A height of 150 would leave 98 and is raised to 120. A measure of 700
    // does not fit a pane of 300 and comes out as 360, which is still wider than the pane.
    const Case cases[] = {
        {{800, 600}, std::nullopt, false, 474, 548},
        {{800, 600}, std::nullopt, true, 474, 506},
        {{300, 600}, 700.0, false, 360, 548},
        {{800, 150}, std::nullopt, false, 474, 120},
    };
    for (const Case& c : cases) {
        auto session = open(doc.id);
        session->setOverviewEnabled(c.overviewBar);
        session->setMeasure(c.measure);
        session->setPaneSize(c.pane);
        EXPECT_EQ(session->pageWidth(), c.width) << c.pane.width();
        EXPECT_EQ(session->pageViewport(), c.viewport) << c.pane.height();
        kill(session);
    }
}

TEST_F(ReaderPageTest, NothingIsLaidOutBeforeThePaneHasASize) {
    auto session = open(doc.id);
    // The wish is remembered although it gives no width yet; it takes effect as soon as the pane
    // has a size.
    session->setMeasure(500.0);
    EXPECT_EQ(session->pageWidth(), 0) << "a section laid out now would be laid out again";
    EXPECT_FALSE(session->layout());
    session->setPaneSize({800, 600});
    EXPECT_EQ(session->pageWidth(), 500);
}

TEST_F(ReaderPageTest, NonFiniteSizesAreRefused) {
    auto session = open(doc.id);
    session->setPaneSize({800, 600});
    // Both refused values leave the earlier state alone: the pane stays 800 by 600 and the measure
    // stays unset, so the width is still the 474 that belongs to this pane.
    session->setPaneSize({std::nan(""), 600});
    session->setMeasure(std::numeric_limits<double>::infinity());
    EXPECT_EQ(session->paneSize(), QSizeF(800, 600));
    EXPECT_FALSE(session->measure());
    EXPECT_EQ(session->pageWidth(), 474);
}

TEST_F(ReaderPageTest, AJumpInstallsTheSectionAtItsStart) {
    auto session = onPage(1);
    ASSERT_TRUE(session->layout());
    EXPECT_EQ(session->layout()->section, 1);
    EXPECT_EQ(session->scroll().offset(), 0) << "no gist above a later section";
    EXPECT_FALSE(session->scroll().pending);
    ASSERT_TRUE(session->shownTokens());
    EXPECT_EQ(session->shownTokens()->lower, session->plan().sections[1].tokens.lower);
}

TEST_F(ReaderPageTest, AJumpIntoASectionShowsItsTopLineWhole) {
    auto session = onPage(0);
    const auto& tokens = session->plan().sections[0].tokens;
    int cutBefore = 0;
    // Steps of seven words try many places within a line without going through every word.
    for (int token = tokens.lower + 1; token < tokens.upper; token += 7) {
        session->go(token);
        const SectionLayout& layout = *session->layout();
        const SectionExtent& extent = session->scroll().extent();
        const double offset = session->scroll().offset();
        // At either end of the section the offset is held by the extent and need not fall on a
        // line, so such jumps say nothing about whole lines.
        if (offset <= extent.least() || offset >= extent.most()) continue;
        // Where the reading line alone would put the top, which may fall inside a line.
        const double raw = layout.top(token, extent);
        if (layout.lineTop(raw) != raw) ++cutBefore;
        // lineTop gives the top of the line that holds an offset, so an offset equal to its own
        // lineTop cuts no line.
        EXPECT_EQ(layout.lineTop(offset), offset) << token;
        EXPECT_LE(offset, raw) << "the top only moves up, keeping the word in view";
    }
    EXPECT_GT(cutBefore, 0) << "no jump would have cut a line: the case shows nothing";
}

TEST_F(ReaderPageTest, WordsShownCountAsReadOnlyWhileThePageIsUp) {
    auto session = onPage(0);
    ASSERT_TRUE(session->shownTokens());
    const double onThePage = session->readingTime().secondsLeftInSection();
    // The overview over a page laid out behind it: the document is still all to read.
    session->setOverviewEnabled(true);
    session->openOverview();
    ASSERT_NE(session->screen(), ReaderSession::Screen::page);
    // The layout and its shown words are still there behind the overview. The larger time left
    // therefore comes from the screen, not from a missing layout.
    ASSERT_TRUE(session->shownTokens());
    EXPECT_GT(session->readingTime().secondsLeftInSection(), onThePage);
}

TEST_F(ReaderPageTest, ChangingOnlyThePaneHeightKeepsTheLayout) {
    auto session = onPage(0);
    // laidOut counts the layouts made. Lines break by the width alone, so a new height changes
    // just the viewport, from 548 to 448.
    const int laid = session->laidOut();
    session->setPaneSize({800, 500});
    EXPECT_EQ(session->laidOut(), laid);
    EXPECT_EQ(session->scroll().extent().viewport, 448);
}

TEST_F(ReaderPageTest, PageDownMovesByAScreenLessTwoLinesThenFinishesTheSection) {
    auto session = onPage(0);
    session->pageDown();
    const double moved = session->scroll().offset();
    // A step is the viewport of 548 less two lines. Moving the top back to the start of a line can
    // cost up to one line more, hence the lower bound with three.
    EXPECT_LE(moved, 548 - 2 * line());
    EXPECT_GT(moved, 548 - 3 * line());
    EXPECT_EQ(session->layout()->lineTop(moved), moved) << "lands on a line top";
    // The limit keeps the loop finite should the end never be reached; the check after it then
    // fails.
    for (int page = 0; page < 100 && !session->scroll().atEnd(); ++page)
        session->pageDown();
    ASSERT_TRUE(session->scroll().atEnd());
    const auto first = session->plan().sections[0];
    // At the end of a section the same key goes to the start of the next one and records the
    // section left behind as passed.
    session->pageDown();
    EXPECT_EQ(session->position(), session->plan().sections[1].tokens.lower);
    const auto read = record(store->sectionReads(doc.id), first.tokens);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->passedAt);
}

TEST_F(ReaderPageTest, PageUpAtTheTopGoesToTheEndOfThePreviousSection) {
    auto session = onPage(2);
    session->pageUp();
    ASSERT_EQ(session->layout()->section, 1);
    EXPECT_TRUE(session->scroll().atEnd());
    // Follows the session's own path: the offset gives the reading line, and the layout gives the
    // word on it. The place must be that word, even though the page was entered from below.
    const auto onLine = session->layout()->token(session->scroll().extent().line(session->scroll().offset()));
    EXPECT_EQ(session->position(), *onLine) << "the reader stands on the reading line";
}

TEST_F(ReaderPageTest, PageUpAtTheTopOfTheFirstSectionOpensTheOverviewOrBounces) {
    auto session = onPage(0);
    // A bounce counts as a move although the page ends where it was, so the counter shows that the
    // key was answered.
    const int moves = session->scroll().moves();
    session->pageUp();
    EXPECT_EQ(session->scroll().moves(), moves + 1);
    EXPECT_TRUE(session->scroll().lastMove()->bounce);
    session->setOverviewEnabled(true);
    session->pageUp();
    EXPECT_EQ(session->screen(), ReaderSession::Screen::overview);
}

TEST_F(ReaderPageTest, PreviousSectionReturnsToTheTopBeforeLeaving) {
    struct Case {
        double below;
        int section;
    };
    // At 30 below the top the reader counts as still being at the start, so the command goes to
    // section 0. At 100 it only returns to the top of section 1. The limit lies between the two.
    for (const Case& c : {Case{30, 0}, Case{100, 1}}) {
        auto session = onPage(1);
        session->scroll().move(c.below, std::nullopt);
        session->previousSection();
        EXPECT_EQ(session->plan().section(session->position())->index, c.section) << c.below;
        kill(session);
    }
}

TEST_F(ReaderPageTest, APullPastTheEndSpringsBackOrMovesOn) {
    struct Case {
        double pull;
        int section;
    };
    // The limit for moving on lies between 150 and 170. The pull comes in two halves, 75 or 85
    // each, so it is the sum that is judged and not a single event.
    for (const Case& c : {Case{150, 0}, Case{170, 1}}) {
        auto session = onPage(0);
        // Far more than any section is tall; the move is held at the end of the extent, which
        // makes this a short way to get there.
        session->scroll().move(1e9, std::nullopt);
        ASSERT_TRUE(session->scroll().atEnd());
        time->advance(1);
        const double start = time->uptime();
        session->wheel(c.pull / 2, false, start);
        session->wheel(c.pull / 2, false, start + 0.05);
        EXPECT_GT(session->scroll().shift(), 0);
        // No wheel event comes during this pause, and that decides the pull: the page springs back
        // or the next section opens. The shift is back at 0 in both cases.
        time->advance(0.2);
        EXPECT_EQ(session->plan().section(session->position())->index, c.section) << c.pull;
        EXPECT_EQ(session->scroll().shift(), 0);
        if (c.section == 1) {
            const int before = session->position();
            session->wheel(40, true, start + 0.2); // the fling's tail
            EXPECT_EQ(session->position(), before) << "the rest of the gesture is swallowed";
        }
        kill(session);
    }
}

TEST_F(ReaderPageTest, NoPullStartsInTheLastSection) {
    auto session = onPage(2);
    session->scroll().move(1e9, std::nullopt);
    // A pull of 200 would be enough to move on elsewhere, but no section follows this one, so it
    // leaves no shift at all.
    session->wheel(200, false, 10);
    EXPECT_EQ(session->scroll().shift(), 0);
    EXPECT_TRUE(session->scroll().atEnd());
}

TEST_F(ReaderPageTest, SettlingMovesThePlaceAndTeachesThePace) {
    auto session = onPage(0);
    const int from = session->position();
    const Date start = time->now();
    time->advance(30);
    session->dragScroll(6 * line());
    // Long enough for the drag to settle. The wait belongs to the stretch read, which is why the
    // sums below have 30.14 seconds and not 30.
    time->advance(0.14);
    const int to = session->position();
    ASSERT_GT(to, from);
    EXPECT_NEAR(session->readingTime().activeSeconds(), 30.14, 1e-6);
    // The words credited are the distance between the old place and the new one.
    EXPECT_EQ(session->readingTime().wordsRead(), to - from);
    EXPECT_NEAR(session->settledAt()->sinceReference, start.sinceReference + 30.14, 1e-6);
    EXPECT_EQ(store->loadEntry(doc.id)->position, to) << "a settle that moves the place saves it";
}

TEST_F(ReaderPageTest, ALongStretchCountsAtMostFiveMinutesAndTeachesNoPace) {
    auto session = onPage(0);
    time->advance(20 * 60);
    session->dragScroll(6 * line());
    time->advance(0.14);
    // Of the twenty minutes only 300 seconds are credited. So long a stretch says little about
    // speed, so the pace stays at its starting value.
    EXPECT_NEAR(session->readingTime().activeSeconds(), 300, 1e-6);
    EXPECT_EQ(session->readingTime().pace().wordsAMinute(), ReadingPace::average);
}

TEST_F(ReaderPageTest, AQuickScreenNudgesThePaceAndTheNextSessionGoesOnFromIt) {
    auto session = onPage(0);
    const int from = session->position();
    time->advance(8);
    session->dragScroll(12 * line());
    time->advance(0.14);
    const int words = session->readingTime().wordsRead();
    // These two checks secure the premise. Words times 60 over 8 seconds is a rate per minute: 120
    // words would make 900. Without a screen that fast, the bounds on the pace would prove
    // nothing.
    ASSERT_GT(session->position(), from);
    ASSERT_GT(words * 60 / 8, 2 * ReadingPace::average) << "a screen read at twice the average";
    // The time left follows the pace: one screen moves it a little, not by half.
    const int pace = session->readingTime().pace().wordsAMinute();
    EXPECT_GT(pace, ReadingPace::average);
    EXPECT_LT(pace, ReadingPace::average * 1.15);
    kill(session);

    auto next = open(doc.id);
    EXPECT_EQ(next->readingTime().pace().wordsAMinute(), pace) << "a restart keeps the pace";
}

TEST_F(ReaderPageTest, ReadingBackwardsCountsNothing) {
    auto session = onPage(0);
    // Moves down first, so that there is room to scroll back, and the credit from it is the value
    // that must not change.
    session->dragScroll(10 * line());
    time->advance(0.14);
    const double active = session->readingTime().activeSeconds();
    time->advance(10);
    session->dragScroll(-5 * line());
    time->advance(0.14);
    EXPECT_EQ(session->readingTime().activeSeconds(), active);
    // The backward move did settle, even though it credited nothing; the ten seconds before it are
    // not left over for the next stretch.
    EXPECT_EQ(session->settledAt(), time->now());
}

TEST_F(ReaderPageTest, LineKeysMoveThreeLinesAStepAndBounceAtTheEnd) {
    auto session = onPage(0);
    session->scroll().move(20 * line(), std::nullopt);
    session->scrollLines(-2);
    EXPECT_NEAR(session->scroll().offset(), 14 * line(), 1e-9);
    EXPECT_TRUE(session->scroll().lastMove()->curve) << "a key scroll glides";
    session->scroll().move(1e9, std::nullopt);
    const double end = session->scroll().offset();
    // At the end a line step leaves the offset alone, unlike pageDown, which goes on to the next
    // section from there.
    session->scrollLines(1);
    EXPECT_EQ(session->scroll().offset(), end);
    EXPECT_EQ(session->plan().section(session->position())->index, 0) << "a line step never leaves the section";
}

TEST_F(ReaderPageTest, UnderReduceMotionKeysJumpAndStillSettleAtOnce) {
    AppearanceState::shared().setReduceMotion(true);
    auto session = onPage(0);
    const int from = session->position();
    time->advance(5);
    session->pageDown();
    // The switch is shared by the whole process. It is put back before the first assertion that
    // could leave the test early, so later tests do not inherit it.
    AppearanceState::shared().setReduceMotion(false);
    ASSERT_TRUE(session->scroll().lastMove());
    EXPECT_FALSE(session->scroll().lastMove()->curve);
    EXPECT_GT(session->position(), from);
    // The clock has not moved since the key was pressed: with no glide to wait for, the place
    // settles within the call itself.
    EXPECT_EQ(session->settledAt(), time->now()) << "settled without waiting";
}

TEST_F(ReaderPageTest, KeysDoNothingOffThePage) {
    settingsFile->setValue("readingAid", "speed");
    auto session = open(doc.id);
    // Even with a pane size there is no layout in speed reading, so the page keys find nothing to
    // scroll and must leave the place alone.
    session->setPaneSize({800, 600});
    const int position = session->position();
    session->pageDown();
    session->nextSection();
    session->scrollLines(2);
    EXPECT_EQ(session->position(), position);
    EXPECT_FALSE(session->layout());
}

} // namespace
} // namespace lumera::testing
