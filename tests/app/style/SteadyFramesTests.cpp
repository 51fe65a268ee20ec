/*
 * Checks the shared hold that keeps frames steady: while anyone holds it, the caret stops
 * blinking, repeating animations pause and the desk light's drift stands still. SteadyFramesHold
 * objects take and release it, and the shared SteadyFrames counts them and announces when the
 * first arrives and the last goes. Holds are released when their objects are destroyed, so the
 * scopes in these tests are part of what is tested.
 */
#include "style/Appearance.h"
#include "style/DeskLight.h"
#include "style/Motion.h"
#include "style/SteadyFrames.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStyleHints>
#include <QVariantAnimation>
#include <chrono>
#include <thread>
#include <gtest/gtest.h>

namespace lumera {
namespace {

TEST(SteadyFrames, HoldsAreCountedAndTheCaretStaysLitUntilTheLastGoes) {
    // Gives a known blink time to be restored; 0, expected while held, is how Qt is told not to
    // blink.
    QGuiApplication::styleHints()->setCursorFlashTime(1000);
    std::vector<bool> heard;
    QObject listener;
    // The listener ties the connection to this test: it is destroyed before the list it writes to,
    // and the shared object then stops calling.
    QObject::connect(&SteadyFrames::shared(), &SteadyFrames::heldChanged, &listener,
                     [&](bool held) { heard.push_back(held); });
    {
        SteadyFramesHold first;
        SteadyFramesHold second;
        // The count goes 1, 1, 2, then 1 after the first lets go and 0 at the end of the scope.
        // Only the moves away from 0 and back to it are announced, hence two entries heard.
        first.set(true);
        first.set(true); // one hold each, however often asked
        second.set(true);
        EXPECT_TRUE(SteadyFrames::shared().held());
        EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 0);
        first.set(false);
        EXPECT_TRUE(SteadyFrames::shared().held()) << "the second still holds";
        EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 0);
    } // the second lets go as it goes
    EXPECT_FALSE(SteadyFrames::shared().held());
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 1000);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    // If the count fell to -1 here, the next hold would only bring it back to 0 and nothing would
    // be held.
    SteadyFrames::shared().letGo(); // more let-gos than holds leave nothing owed
    SteadyFramesHold again;
    again.set(true);
    EXPECT_TRUE(SteadyFrames::shared().held());
}

TEST(SteadyFrames, LoopsWaitWhileHeldAndAnimationsThatEndRunOn) {
    AppearanceState::shared().setReduceMotion(false);
    QObject owner;
    // A copy, so that making it repeat leaves the shared Motion::dim as it was. Repeating is the
    // only difference between the two animations played below.
    Animation looping = Motion::dim;
    looping.repeatsReversing = true;
    const auto noStep = [](double) {};
    QVariantAnimation* loop = Motion::play(&owner, looping, noStep);
    QVariantAnimation* ending = Motion::play(&owner, Motion::dim, noStep);
    ASSERT_TRUE(loop && ending);
    SteadyFramesHold hold;
    hold.set(true);
    EXPECT_EQ(loop->state(), QAbstractAnimation::Paused);
    EXPECT_EQ(ending->state(), QAbstractAnimation::Running);
    QVariantAnimation* startedHeld = Motion::play(&owner, looping, noStep);
    ASSERT_TRUE(startedHeld);
    EXPECT_EQ(startedHeld->state(), QAbstractAnimation::Paused) << "a loop started while held waits too";
    hold.set(false);
    EXPECT_EQ(loop->state(), QAbstractAnimation::Running);
    EXPECT_EQ(startedHeld->state(), QAbstractAnimation::Running);
}

// Held, the desk light's drift stands where it is; let go, it goes on from there rather
// than jumping to where the time held would have taken it.
TEST(SteadyFrames, TheDeskLightsDriftStandsStillWhileHeld) {
    AppearanceState::shared().setReduceMotion(false);
    DeskLight desk;
    desk.resize(400, 300);
    desk.show();
    SteadyFramesHold hold;
    hold.set(true);
    // Read once the hold is in force, so that no drift can slip in between the reading and the
    // standstill.
    const double atHold = desk.driftSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(desk.driftSeconds(), atHold);
    // Started before letting go and read after the drift, so it covers at least all the time the
    // light was free to move. It counts whole milliseconds, which the extra 0.002 s makes up for.
    // Had the 40 ms of holding been added on, the drift would be about 0.06 s against a limit near
    // 0.022.
    QElapsedTimer free;
    free.start();
    hold.set(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double after = desk.driftSeconds() - atHold;
    EXPECT_GT(after, 0);
    EXPECT_LE(after, double(free.elapsed()) / 1000 + 0.002);
}

} // namespace
} // namespace lumera
