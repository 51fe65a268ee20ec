/*
 * Runs the welcome demo against a fake clock and checks its state at exact moments. The demo has
 * three panes, send, read and ask, which it tours by itself until the reader takes over with a key
 * or a pick. A Scene joins the clock and the demo; a test shows a pane, moves the clock to a time
 * and reads the state, so no real time passes. Times within a scene only go forward. Later tests
 * cover reduced motion, stopping, and how often signals are emitted.
 */
#include "../../reader/ReaderTestSupport.h"
#include "setup/welcome/HelloDemo.h"

#include <QSettings>
#include <gtest/gtest.h>

namespace lumera {
namespace {

using Pane = HelloDemo::Pane;
using Mode = HelloDemo::ReadMode;

// The clock is declared before the demo because the demo's constructor receives it, and members
// are built in that order. Both hold the same clock, so moving it here fires the demo's waits.
struct Scene {
    std::shared_ptr<testing::FakeReaderClock> clock = std::make_shared<testing::FakeReaderClock>();
    HelloDemo demo;

    explicit Scene(bool reduceMotion = false) : demo(reduceMotion, clock) {}
    // Moves to `seconds` after the start of the scene; a nanosecond over, so that sums of
    // waits that round differently from the nominal time still fall due.
    void at(double seconds) { clock->advance(seconds + 1e-9 - clock->elapsed); }
};

// The timing tests build on these numbers: 51 letters are typed, 11 words selected and 14 written
// in the note. The word "thing:" at index 6 is the one whose longer pause is measured in the speed
// test.
TEST(HelloDemoTexts, CountsComeFromTheTexts) {
    EXPECT_EQ(HelloDemo::promptLength(), 51);
    EXPECT_EQ(HelloDemo::askedWords(), 11);
    EXPECT_EQ(HelloDemo::answerWords(), 14);
    ASSERT_EQ(HelloDemo::words().size(), 42u);
    EXPECT_EQ(HelloDemo::words()[6].text, QStringLiteral("thing:"));
    EXPECT_EQ(HelloDemo::words().back().text, QStringLiteral("back."));
    EXPECT_EQ(HelloDemo::words().back().line, 3);
    // Leading, doubled and trailing spaces give no empty words.
    EXPECT_EQ(HelloDemo::wordsOf(QStringLiteral(" a  b ")), (QStringList{"a", "b"}));
}

// The first letter falls at 0.5 s and the others follow 38 ms apart, so the 51st comes at 0.5 + 50
// × 0.038 = 2.4 s. Sending is counted from one interval after it, 2.438 s: sent at 3.138 s and
// arrived at 4.038 s. Most cases sit right at or just before a change.
TEST(HelloDemoSend, TypesSendsAndArrivesOnTime) {
    Scene s;
    s.demo.show(Pane::send);
    const double n = HelloDemo::promptLength();
    struct Case {
        double at;
        int typed;
        bool sent, arrived;
    } cases[] = {
        {0.499, 0, false, false},
        {0.5, 1, false, false},
        {0.5 + 9 * 0.038, 10, false, false},
        {0.5 + (n - 1) * 0.038, 51, false, false},
        {0.5 + n * 0.038 + 0.699, 51, false, false},
        {0.5 + n * 0.038 + 0.7, 51, true, false},
        {0.5 + n * 0.038 + 1.6, 51, true, true},
    };
    for (const Case& c : cases) {
        s.at(c.at);
        SCOPED_TRACE(c.at);
        EXPECT_EQ(s.demo.typed(), c.typed);
        EXPECT_EQ(s.demo.sent(), c.sent);
        EXPECT_EQ(s.demo.arrived(), c.arrived);
    }
}

// The words are selected 63 ms apart from 0.7 s, so the eleventh falls at 1.33 s. The menu, the
// key press and the note then follow one after the other.
TEST(HelloDemoAsk, SelectsAsksAndWritesTheNoteOnTime) {
    Scene s;
    s.demo.show(Pane::ask);
    s.at(0.7);
    EXPECT_EQ(s.demo.selectedWords(), 1);
    s.at(0.7 + 10 * 0.063);
    EXPECT_EQ(s.demo.selectedWords(), 11);
    EXPECT_FALSE(s.demo.menuShown());
    s.at(1.633);
    EXPECT_TRUE(s.demo.menuShown());
    s.at(2.533);
    EXPECT_TRUE(s.demo.keyDown());
    // The key is down for 0.12 s. Its release closes the menu and opens the note, which is still
    // empty.
    s.at(2.653);
    EXPECT_FALSE(s.demo.keyDown());
    EXPECT_FALSE(s.demo.menuShown());
    EXPECT_TRUE(s.demo.noteOpen());
    EXPECT_EQ(s.demo.noteWords(), 0);
    s.at(3.173);
    EXPECT_EQ(s.demo.noteWords(), 1);
    // The fourteenth word falls at 3.173 + 13 × 0.12 = 4.733 s. The citation comes one more 0.12 s
    // step later, at 4.853 s.
    s.at(3.173 + 13 * 0.12);
    EXPECT_EQ(s.demo.noteWords(), 14);
    EXPECT_FALSE(s.demo.cited());
    s.at(4.853);
    EXPECT_TRUE(s.demo.cited());
    EXPECT_FALSE(s.demo.isTicking() && s.demo.pane() != Pane::ask);
}

// Send lasts 7.4 s, read 17.2 s and ask 7.6 s, so one round takes 32.2 s and then send comes
// again.
TEST(HelloDemoTour, ToursThreePanesUntilTheReaderTakesOver) {
    Scene s;
    std::vector<Pane> shown;
    // Connected before the first show(), so that the opening pane is in the list too.
    QObject::connect(&s.demo, &HelloDemo::shown, [&](Pane p) { shown.push_back(p); });
    EXPECT_FALSE(s.demo.pane());
    s.demo.show(Pane::send);
    s.at(7.39);
    EXPECT_EQ(s.demo.pane(), Pane::send);
    s.at(7.4);
    EXPECT_EQ(s.demo.pane(), Pane::read);
    // The guide moves on by itself every 4.2 s while touring.
    s.at(7.4 + 4.2);
    EXPECT_EQ(s.demo.line(), 1);
    s.at(7.4 + 16.8);
    EXPECT_EQ(s.demo.line(), 0);
    s.at(7.4 + 17.2);
    EXPECT_EQ(s.demo.pane(), Pane::ask);
    s.at(7.4 + 17.2 + 7.6);
    EXPECT_EQ(s.demo.pane(), Pane::send);
    EXPECT_EQ(shown, (std::vector<Pane>{Pane::send, Pane::read, Pane::ask, Pane::send}));

    // Pressing the shown pane's number only ends the tour.
    s.at(35.0);
    // At 35 s the second send has run for 2.8 s, with the prompt typed but not yet sent. The key
    // does not restart it or emit shown again; the scene plays to its end and then rests.
    EXPECT_TRUE(s.demo.press(QStringLiteral("1")));
    EXPECT_FALSE(s.demo.isAuto());
    EXPECT_EQ(shown.size(), 4u);
    s.at(200.0);
    EXPECT_EQ(s.demo.pane(), Pane::send);
    EXPECT_TRUE(s.demo.arrived());
    EXPECT_FALSE(s.demo.isTicking());
}

// Taking over the pane already on show ends the tour but not the guide, which still makes its step
// at 4.2 s. Only the space key stops it.
TEST(HelloDemoTour, TakingTheReadPaneKeepsItsGuideMoving) {
    Scene s;
    s.demo.show(Pane::send);
    s.at(7.4);
    EXPECT_TRUE(s.demo.press(QStringLiteral("2")));
    s.at(7.4 + 4.2);
    EXPECT_EQ(s.demo.line(), 1);
    // Space stops the guide and steps it.
    EXPECT_TRUE(s.demo.press(QStringLiteral(" ")));
    EXPECT_EQ(s.demo.line(), 2);
    s.at(60);
    EXPECT_EQ(s.demo.line(), 2);
    EXPECT_EQ(s.demo.pane(), Pane::read);
    EXPECT_FALSE(s.demo.isTicking());
}

TEST(HelloDemoKeys, PressesByPane) {
    Scene s;
    // Nothing is handled before a pane shows, digits included.
    for (const char* key : {"1", "2", " ", "e"})
        EXPECT_FALSE(s.demo.press(QString::fromLatin1(key))) << key;
    s.demo.show(Pane::read);
    // Only the numbers of existing panes are accepted, so 0, 4 and 9 are left for others to
    // handle. "+2" is accepted although it is longer than one character.
    struct Case {
        const char* key;
        bool handled;
    } cases[] = {{"0", false}, {"4", false}, {"9", false}, {"e", false}, {"x", false}, {"+2", true}};
    for (const Case& c : cases)
        EXPECT_EQ(s.demo.press(QString::fromLatin1(c.key)), c.handled) << c.key;
    s.demo.goToLine(3);
    EXPECT_TRUE(s.demo.press(QStringLiteral(" ")));
    EXPECT_EQ(s.demo.line(), 0);
    s.demo.goToLine(-1);
    EXPECT_EQ(s.demo.line(), 3);
    // G while guiding: handled, stays guiding, no word.
    EXPECT_TRUE(s.demo.press(QStringLiteral("g")));
    EXPECT_EQ(s.demo.mode(), Mode::guide);
    EXPECT_TRUE(s.demo.word().isEmpty());
}

TEST(HelloDemoSpeed, ReadsWordByWordAndLoops) {
    Scene s;
    s.demo.pick(Pane::read);
    EXPECT_EQ(s.demo.line(), 0);
    EXPECT_TRUE(s.demo.press(QStringLiteral("r")));
    s.at(0);
    EXPECT_EQ(s.demo.word(), QStringLiteral("Your"));
    s.at(0.3);
    EXPECT_EQ(s.demo.word(), QStringLiteral("computer"));
    // "thing:" holds 620 ms.
    s.at(5 * 0.3);
    EXPECT_EQ(s.demo.word(), QStringLiteral("one"));
    s.at(6 * 0.3);
    EXPECT_EQ(s.demo.word(), QStringLiteral("thing:"));
    s.at(6 * 0.3 + 0.619);
    EXPECT_EQ(s.demo.word(), QStringLiteral("thing:"));
    s.at(6 * 0.3 + 0.62);
    EXPECT_EQ(s.demo.word(), QStringLiteral("what"));
    // A pass takes 15.1 s; then "Your" again.
    s.at(15.1 - 1.2);
    EXPECT_EQ(s.demo.word(), QStringLiteral("back."));
    EXPECT_EQ(s.demo.line(), 3);
    s.at(15.1);
    EXPECT_EQ(s.demo.word(), QStringLiteral("Your"));
    // The second pass began at 15.1 s, so 0.3 s into it the second word is showing, and that is
    // where the space key holds it.
    s.at(15.4);
    // Space stops at the shown word.
    EXPECT_TRUE(s.demo.press(QStringLiteral(" ")));
    s.at(30);
    EXPECT_EQ(s.demo.word(), QStringLiteral("computer"));
    EXPECT_EQ(s.demo.line(), 0);
    // R again starts over from the first word.
    s.demo.press(QStringLiteral("r"));
    // The clock already stands at 30 s, so this moves it by nothing and shows only what is due at
    // once.
    s.at(30);
    EXPECT_EQ(s.demo.word(), QStringLiteral("Your"));
}

// A replay skips the opening wait: the first letter is there within 0.06 s instead of after 0.5 s.
// At 30 s the pane is still send, so the tour has really ended.
TEST(HelloDemoReplay, ReplaysEndTheTourAndPlayAgain) {
    Scene s;
    s.demo.show(Pane::send);
    s.at(5);
    EXPECT_TRUE(s.demo.arrived());
    EXPECT_TRUE(s.demo.press(QStringLiteral(" ")));
    EXPECT_FALSE(s.demo.isAuto());
    EXPECT_EQ(s.demo.typed(), 0);
    s.at(5.06);
    EXPECT_EQ(s.demo.typed(), 1);
    s.at(30);
    EXPECT_TRUE(s.demo.arrived());
    EXPECT_EQ(s.demo.pane(), Pane::send);

    // A pane chosen by hand starts from its first state.
    s.demo.pick(Pane::read);
    // Speed mode is chosen only to be lost again. Leaving the pane and coming back resets it to
    // the guide, which then stands still because no tour is running.
    s.demo.choose(Mode::speed);
    s.demo.pick(Pane::ask);
    s.demo.pick(Pane::read);
    EXPECT_EQ(s.demo.mode(), Mode::guide);
    EXPECT_EQ(s.demo.line(), 0);
    EXPECT_FALSE(s.demo.guideRunning());
    s.at(60);
    EXPECT_EQ(s.demo.line(), 0);
}

// With reduced motion a pane opens at its final state, so the menu and the pressed key, which
// exist only on the way there, do not show. Speed mode stays on its first word.
TEST(HelloDemoReduceMotion, ShowsEndStatesAndNeverTours) {
    Scene s(true);
    EXPECT_FALSE(s.demo.isAuto());
    s.demo.show(Pane::send);
    EXPECT_EQ(s.demo.typed(), HelloDemo::promptLength());
    EXPECT_TRUE(s.demo.sent());
    EXPECT_TRUE(s.demo.arrived());
    EXPECT_FALSE(s.demo.isTicking());
    s.demo.pick(Pane::ask);
    EXPECT_EQ(s.demo.selectedWords(), 11);
    EXPECT_EQ(s.demo.noteWords(), 14);
    EXPECT_TRUE(s.demo.cited());
    EXPECT_FALSE(s.demo.menuShown());
    EXPECT_FALSE(s.demo.keyDown());
    s.demo.pick(Pane::read);
    s.demo.choose(Mode::speed);
    EXPECT_EQ(s.demo.word(), QStringLiteral("Your"));
    EXPECT_FALSE(s.demo.isTicking());
    s.at(100);
    EXPECT_EQ(s.demo.word(), QStringLiteral("Your"));
    EXPECT_EQ(s.demo.line(), 0);
    EXPECT_EQ(s.demo.pane(), Pane::read);
}

TEST(HelloDemoStop, StopWritesNothingMoreAndLeavesNoTimer) {
    Scene s;
    s.demo.show(Pane::ask);
    s.at(1.0);
    // At 1.0 s five words are selected (0.7 s plus four steps of 63 ms make 0.952 s), so the stop
    // falls in the middle of the selection and must freeze it there.
    const int selected = s.demo.selectedWords();
    int changes = 0;
    QObject::connect(&s.demo, &HelloDemo::changed, [&] { ++changes; });
    s.demo.stop();
    EXPECT_EQ(s.clock->pending(), 0u);
    s.at(60);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(s.demo.selectedWords(), selected);
    EXPECT_EQ(s.demo.pane(), Pane::ask);
    // A stopped scene plays again when shown.
    s.demo.show(Pane::send);
    s.at(61);
    EXPECT_GT(s.demo.typed(), 0);
}

TEST(HelloDemoStop, DroppingTheSceneCancelsItsTimers) {
    // The clock is held outside the inner block so that it can still be asked about waits after
    // the demo is gone.
    auto clock = std::make_shared<testing::FakeReaderClock>();
    {
        HelloDemo demo(false, clock);
        demo.show(Pane::read);
        // While touring, the read pane has two things due: the next guide line and the next pane.
        EXPECT_EQ(clock->pending(), 2u);
    }
    EXPECT_EQ(clock->pending(), 0u);
}

// Compares the names of the stored keys before and after a run that covers the tour, a pane key
// and speed mode.
TEST(HelloDemoStop, TouchesNoSettings) {
    QSettings settings;
    const QStringList before = settings.allKeys();
    Scene s;
    s.demo.show(Pane::send);
    s.at(120);
    s.demo.press(QStringLiteral("2"));
    s.demo.press(QStringLiteral("r"));
    s.at(140);
    EXPECT_EQ(QSettings().allKeys(), before);
}

TEST(HelloDemoSignals, AnUnchangedValueEmitsNothing) {
    Scene s;
    int changes = 0;
    QObject::connect(&s.demo, &HelloDemo::changed, [&] { ++changes; });
    // The line is already 0, so this must not signal. The count of 1 after takeOver() covers both
    // calls and comes from the tour ending.
    s.demo.goToLine(0);
    s.demo.takeOver();
    const int afterTakeOver = changes;
    s.demo.takeOver();
    EXPECT_EQ(changes, afterTakeOver);
    EXPECT_EQ(afterTakeOver, 1);
}

} // namespace
} // namespace lumera
