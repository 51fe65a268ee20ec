/*
 * Drives the speed reading loop on a clock that moves only when a test moves it, and checks when
 * frames change, what stops the loop, and which time and place are counted and stored. A test
 * stores a document, opens a session on it, starts playing and then advances the clock to just
 * before or just after a moment of interest. Playing starts on a later turn of that clock, so a
 * start needs an advance of zero before time is measured. The word texts give one token per frame,
 * which lets position be compared directly with a frame number.
 */
#include "ReaderTestSupport.h"

#include "Reading/Pacing.h"
#include "Reading/ReadingFrames.h"

#include <algorithm>

namespace lumera::testing {
namespace {

using Phase = ReaderSession::Phase;

// Long words stand alone, so every frame of this text is one word; sentences of ten.
QString longWords(int count) {
    // The full stop falls on every tenth word and on the last one, so the text ends as a sentence
    // at any count: 30 words close at indices 9, 19 and 29, while 3 words make one short sentence
    // closing at index 2.
    QStringList words;
    for (int i = 0; i < count; ++i) {
        QString word = i % 10 == 0 ? QStringLiteral("Considerations") : QStringLiteral("circumstances");
        if (i % 10 == 9 || i == count - 1)
            word += QLatin1Char('.');
        words << word;
    }
    return words.join(QLatin1Char(' '));
}

// Sessions here open in speed reading because the setting is written before any of them is made;
// without it they would open on the page, where play does nothing.
class SpeedReadingTest : public ReaderStoreTest {
protected:
    void SetUp() override { settingsFile->setValue("readingAid", "speed"); }

    // The document has to be in the store before the session opens, since opening is given only
    // its id and the rate.
    std::unique_ptr<ReaderSession> openDocument(std::vector<Block> blocks, int wpm = 300) {
        const Document made = document(std::move(blocks));
        stored(made);
        return open(made.id, wpm);
    }
    // Starts the loop: it begins on the next turn, as a task does.
    void play(ReaderSession& session) {
        session.speedReading().play();
        time->advance(0);
    }
};

// Deadlines are summed from the start instead of measured frame by frame, so the millisecond
// probes on either side of each change do not add up to a drift.
TEST_F(SpeedReadingTest, FramesFollowTheRampThenTheRate) {
    auto session = openDocument({paragraph("b1", longWords(40))});
    const auto& factors = session->factors();
    play(*session);
    double deadline = 0;
    for (int n = 0; n < 7; ++n) {
        ASSERT_EQ(session->position(), n);
        // At 300 words a minute a word of factor 1 gets 60 / 300 = 0.2 s, and the ramp divides
        // that: at a ramp speed of 0.5 the same word would stay for 0.4 s.
        deadline += factors[std::size_t(n)] * 60.0 / 300.0 / Pacing::rampSpeed(n);
        time->advance(deadline - 0.001 - time->elapsed);
        EXPECT_EQ(session->position(), n) << "frame " << n << " is still showing";
        // Stepping to just past the deadline puts the next frame on show, which the assertion at
        // the top of the next round relies on.
        time->advance(deadline + 0.001 - time->elapsed);
    }
    EXPECT_EQ(session->readingTime().wordsRead(), 7);
}

// The two rates are the ends of the allowed range, so a heading time that depended on the rate
// would show up as a change too early or too late in one of them.
TEST_F(SpeedReadingTest, AHeadingFrameLastsItsOwnTimeAtAnyRate) {
    for (int wpm : {150, 900}) {
        auto session = openDocument(
            {heading("h", QStringLiteral("Title")), paragraph("b1", longWords(20))},
            wpm);
        play(*session);
        time->advance(ReadingFrames::headingSeconds - 0.001);
        EXPECT_EQ(session->position(), 0) << wpm;
        // Two milliseconds from one before the deadline end one after it, so the change is pinned
        // to a window of 2 ms.
        time->advance(0.002);
        EXPECT_EQ(session->position(), 1) << wpm;
        kill(session);
    }
}

TEST_F(SpeedReadingTest, RunningOutOfTokensEndsPlaying) {
    auto session = openDocument({paragraph("b1", longWords(20))});
    play(*session);
    // A little real playing comes first so that there is active time to keep; the check further
    // down that it stays the same would mean little at zero.
    time->advance(0.2);
    // The position is put beyond the last token while the loop is waiting, so on its next wake it
    // finds no frame to show and has to end by itself.
    session->setPosition(int(session->plan().tokens.size()) + 4);
    time->advance(2);
    EXPECT_FALSE(session->speedReading().playing()) << "nothing plays, so the view must not show Pause";
    EXPECT_FALSE(session->speedReading().playStartedAt());
    const double active = session->readingTime().activeSeconds();
    EXPECT_GT(active, 0);
    // Ten more seconds of reading ticks after the loop ended must leave both the active time and
    // the pending reading time untouched.
    readFor(*session, 10);
    EXPECT_EQ(session->readingTime().activeSeconds(), active);
    EXPECT_EQ(session->readingTime().readPending(), 0) << "idle time is not focused reading";
}

// Pausing is the point where played time is booked and the place is written: one save, holding the
// position the loop had reached.
TEST_F(SpeedReadingTest, PauseAddsThePlayedTimeAndSaves) {
    auto session = openDocument({paragraph("b1", longWords(40))});
    play(*session);
    time->advance(1.5);
    // Taken before the pause, so the stored position and the later one are both compared with
    // where the loop really was.
    const int reached = session->position();
    session->speedReading().pause();
    EXPECT_FALSE(session->speedReading().playing());
    EXPECT_DOUBLE_EQ(session->readingTime().activeSeconds(), 1.5);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(store->loadEntry(session->item().document.id)->position, reached);
    time->advance(5);
    EXPECT_EQ(session->position(), reached) << "a paused loop does not move";
}

TEST_F(SpeedReadingTest, TheEndOfASectionFinishesItAndPlaysTheNext) {
    auto session = openDocument({paragraph("b1", longWords(620)), paragraph("b2", longWords(620))});
    ASSERT_EQ(session->plan().sections.size(), 2u);
    const auto first = session->plan().sections[0];
    // The upper bound of a token range is exclusive, so this is the last token of the first
    // section and a single frame is left to play before the boundary.
    session->go(first.tokens.upper - 1);
    std::vector<ReadProgress> reports;
    // Listening starts after the jump, so the reports collected come from playing and the first
    // one must be about the section just completed.
    session->readingTime().setOnRead(
        [&](const ReadProgress& p, const auto&) { reports.push_back(p); });
    play(*session);
    time->advance(2);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front().section, first.tokens);
    EXPECT_TRUE(reports.front().passed);
    EXPECT_TRUE(session->speedReading().playing());
    // Strictly greater, because the upper bound is itself the first token of the next section: the
    // loop must have moved on within that section, not merely landed on it.
    EXPECT_GT(session->position(), first.tokens.upper);
}

TEST_F(SpeedReadingTest, ACardWithoutStepsStopsInTheCardPhase) {
    // Too long to show line by line: a card without steps.
    QStringList program;
    for (int line = 0; line < 12; ++line)
        program << QStringLiteral("    total += values[%1] * weights[%1];").arg(line);
    auto session = openDocument({paragraph("b1", longWords(3)), codeBlock("c", program.join('\n')),
                                 paragraph("b2", longWords(10))});
    play(*session);
    // Five seconds are ample for three words at 300 a minute, and the loop then stays at the card
    // however much time is left.
    time->advance(5);
    EXPECT_EQ(session->phase(), Phase::card);
    EXPECT_FALSE(session->speedReading().playing());
    EXPECT_GT(session->readingTime().activeSeconds(), 0);
    EXPECT_EQ(session->plan().tokens[std::size_t(session->position())].kind,
              ReadingPlan::Token::Kind::card);
    // Leaving the card resumes the loop without a separate call to play, but like any start it
    // needs a turn of the clock.
    session->continueReading();
    time->advance(0);
    EXPECT_EQ(session->phase(), Phase::reading);
    EXPECT_TRUE(session->speedReading().playing());
}

// The card is the document's last token here, so Continue has no frame to resume with and must
// finish the document, storing the finish date, while the position stays on the card.
TEST_F(SpeedReadingTest, ContinueOnTheCardClosingTheDocumentFinishesIt) {
    QStringList program;
    for (int line = 0; line < 12; ++line)
        program << QStringLiteral("    total += values[%1] * weights[%1];").arg(line);
    auto session = openDocument({paragraph("b1", longWords(3)), codeBlock("c", program.join('\n'))});
    play(*session);
    time->advance(5);
    ASSERT_EQ(session->phase(), Phase::card);
    ASSERT_EQ(session->position(), int(session->plan().tokens.size()) - 1);
    session->continueReading();
    time->advance(1);
    EXPECT_EQ(session->phase(), Phase::finished);
    EXPECT_FALSE(session->speedReading().playing());
    EXPECT_EQ(session->position(), int(session->plan().tokens.size()) - 1) << "nothing past the card";
    EXPECT_TRUE(store->loadEntry(session->item().document.id)->finishedAt);
}

// A step interrupted by a pause starts over with its whole duration; the half second already shown
// is not subtracted.
TEST_F(SpeedReadingTest, AStepOfACardPausedIsShownAgainInFull) {
    Block image{"i", Block::Kind::image(QStringLiteral("A chart")), {}, {}, {}, {}};
    auto session = openDocument({image, paragraph("b2", longWords(10))});
    play(*session);
    ASSERT_TRUE(session->speedReading().inlineFrame());
    time->advance(0.5);
    session->speedReading().pause();
    EXPECT_TRUE(session->speedReading().inlineFrame()) << "a pause leaves the step on the stage";
    session->speedReading().play();
    // The loop starts on this turn, so the label's full time is measured from here.
    time->advance(0);
    time->advance(InlineFrame::labelSeconds - 0.001);
    EXPECT_TRUE(session->speedReading().inlineFrame());
    EXPECT_EQ(session->position(), 0);
    // This last millisecond completes the label's time exactly, and the step gives way to the
    // first word after the image.
    time->advance(0.001);
    EXPECT_FALSE(session->speedReading().inlineFrame());
    EXPECT_EQ(session->position(), 1);
}

// A wake that comes late must cost one frame change and shift what follows. With 0.2 s frames, a
// stall of 0.7 s spans more than three of them, and a loop holding to its old schedule would hurry
// through the next ones to catch up.
TEST_F(SpeedReadingTest, ALateWakeUpMovesTheScheduleInsteadOfRushing) {
    auto session = openDocument({paragraph("b1", longWords(40))});
    play(*session);
    time->advance(3); // past the ramp
    const int at = session->position();
    // The ramp is over by now, so a frame lasts its factor times 60 / 300 = 0.2 s with no further
    // divisor.
    const double frame = session->factors()[std::size_t(at)] * 0.2;
    // The stall moves the clock without letting the loop wake; the advance of zero after it
    // delivers the overdue wake.
    time->stall(frame + 0.5);
    time->advance(0); // wakes 0.5 s late
    EXPECT_EQ(session->position(), at + 1);
    const double next = session->factors()[std::size_t(at + 1)] * 0.2;
    time->advance(next - 0.001);
    EXPECT_EQ(session->position(), at + 1) << "the next frame gets its full time";
}

// Waking costs 2 ms on this machine: the loop learns to ask that much earlier, so frames
// come to land on their time, never further ahead of it than the loop's most lead.
TEST_F(SpeedReadingTest, FramesLandOnTheirTimeWhenEveryWakeRunsLate) {
    time->wakeLate = 0.002;
    auto session = openDocument({paragraph("b1", longWords(200))});
    std::vector<double> off;
    // Each entry is the signed distance from a frame's due time, positive when late. Position
    // changes without a deadline are skipped, as there is nothing to measure them against.
    QObject::connect(session.get(), &ReaderSession::changed, [&](ReaderSession::Field field) {
        if (field == ReaderSession::Field::position && session->speedReading().playDeadline())
            off.push_back(time->elapsed - *session->speedReading().playDeadline());
    });
    play(*session);
    time->advance(20);
    // More than 60 samples ensure that the ranges below, the first three and those from 30 on,
    // have frames in them.
    ASSERT_GT(off.size(), 60u);
    EXPECT_NEAR(*std::max_element(off.begin(), off.begin() + 3), 0.002, 0.0005)
        << "at first a frame lands as late as waking is";
    // Earliness is limited to half a millisecond over the whole run after the first frame, so the
    // learned lead may not overshoot while it settles.
    for (std::size_t n = 1; n < off.size(); ++n)
        EXPECT_GE(off[n], -0.0005) << "frame " << n << " never comes early";
    // After 30 frames the loop has had time to learn, and the tolerance tightens to 0.2 ms either
    // way, a tenth of the wake delay.
    for (std::size_t n = 30; n < off.size(); ++n)
        EXPECT_NEAR(off[n], 0, 0.0002) << "frame " << n;
}

TEST_F(SpeedReadingTest, SpeedStepsStayInRangeAndAreStored) {
    struct Case {
        int from;
        int steps;
        int expected;
    };
    // One step is 25 words a minute, so 300 by two gives 350. At the edges the result is held in
    // range: 900 stays at 900, and 160 by minus one stops at 150.
    for (const Case& c : {Case{900, 1, 900}, Case{160, -1, 150}, Case{300, 2, 350}}) {
        auto session = openDocument({paragraph("b1", longWords(5))}, c.from);
        session->speedReading().stepSpeed(c.steps);
        EXPECT_EQ(session->speedReading().wpm(), c.expected);
        EXPECT_EQ(settingsFile->value("wpm").toInt(), c.expected) << "written even when unchanged";
        kill(session);
    }
}

TEST_F(SpeedReadingTest, SentenceSteps) {
    auto session = openDocument({paragraph("b1", longWords(30))}); // sentences of ten
    struct Case {
        int from;
        bool forward;
        int expected;
    };
    // Sentences start at 0, 10 and 20. Back from 13 goes to its own start at 10, but from 11, one
    // word in, to the sentence before. Forward from 25 there is no later sentence, so it moves one
    // token to 26, and at the last token, 29, it stays.
    const Case cases[] = {{13, false, 10}, {11, false, 0}, {0, false, 0}, {1, false, 0},
                          {13, true, 20}, {25, true, 26}, {29, true, 29}};
    for (const Case& c : cases) {
        session->setPosition(c.from);
        c.forward ? session->speedReading().nextSentence() : session->speedReading().previousSentence();
        EXPECT_EQ(session->position(), c.expected) << c.from << (c.forward ? " right" : " left");
        // The count reads zero after each step, including those that leave the position where it
        // was.
        EXPECT_EQ(session->speedReading().wordsSinceResume(), 0);
    }
}

// The result tells whether the key was taken: space toggles playing and up raises the rate by one
// step, from 300 to 325, while an unrelated key is refused.
TEST_F(SpeedReadingTest, SpeedKeysTakeOnlyTheirKeys) {
    using Key = SpeedReading::Key;
    auto session = openDocument({paragraph("b1", longWords(30))});
    EXPECT_TRUE(session->speedReading().key(Key::space));
    EXPECT_TRUE(session->speedReading().playing());
    EXPECT_TRUE(session->speedReading().key(Key::space));
    EXPECT_FALSE(session->speedReading().playing());
    EXPECT_TRUE(session->speedReading().key(Key::up));
    EXPECT_EQ(session->speedReading().wpm(), 325);
    EXPECT_FALSE(session->speedReading().key(Key::other));
}

TEST_F(SpeedReadingTest, PlayDoesNothingOutsideReadingOrOnThePage) {
    auto session = openDocument({paragraph("b1", longWords(30))});
    // Sessions of this fixture open in speed reading, so one toggle leads to the page.
    session->toggleStyle();
    session->speedReading().play();
    EXPECT_FALSE(session->speedReading().playing()) << "the page does not play";
}

// The frame after the position is the one the loop shows next: in the same section, the
// next section's first at a section's end, and none after the document's last.
TEST_F(SpeedReadingTest, TheFrameAfterThePositionIsTheOneTheLoopShowsNext) {
    auto session = openDocument({paragraph("b1", longWords(620)), paragraph("b2", longWords(620))});
    const auto sections = session->plan().sections;
    ASSERT_EQ(sections.size(), 2u);
    // The starts cover the three cases in turn: inside a section, on the last token of the first
    // section, and on the last token of the document.
    for (const int from : {3, sections[0].tokens.upper - 1, sections[1].tokens.upper - 1}) {
        session->setPosition(from);
        const ReadingFrame* next = session->speedReading().frameAfterPosition();
        if (from == sections[1].tokens.upper - 1) {
            EXPECT_FALSE(next) << "nothing comes after the last frame";
            continue;
        }
        ASSERT_TRUE(next) << from;
        // The frame is copied before playing, so the comparison does not depend on what the
        // pointer refers to once the session has moved.
        const ReadingFrame expected = *next;
        play(*session);
        // Steps of 0.05 s are well under the 0.2 s of a plain word, so the loop halts on the
        // expected frame and not beyond it; 200 steps cap the wait at 10 s.
        for (int step = 0; step < 200 && session->position() < expected.tokens.lower; ++step)
            time->advance(0.05);
        EXPECT_EQ(session->position(), expected.tokens.lower) << from;
        ASSERT_TRUE(session->speedReading().frameAtPosition());
        EXPECT_EQ(*session->speedReading().frameAtPosition(), expected) << from;
        // Playing has to stop before the next round sets its own start, or the loop would carry on
        // from there before the next frame is asked for.
        session->speedReading().pause();
    }
}

} // namespace
} // namespace lumera::testing
