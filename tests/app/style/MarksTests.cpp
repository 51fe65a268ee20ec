/*
 * Checks how the small marks look at a given moment of their movement, and how an item settles
 * into place when it is shown. The looks are plain calculations and need no widget; the other
 * tests make widgets and switch reduced motion on the shared AppearanceState. That state outlives
 * a test, so each one that changes it ends by turning reduced motion off again for those that
 * follow.
 */
#include "style/Appearance.h"
#include "style/Marks.h"
#include "style/Settle.h"
#include "style/WidgetEffect.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGraphicsEffect>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

namespace lumera {
namespace {

// The scale goes evenly from 0.9 to 1.12, so half a breath gives 0.9 + 0.5 * 0.22 = 1.01, and the
// halo's opacity is the breath itself. When inactive the breath is ignored: 0.7 still gives full
// size and no halo.
TEST(ReadingPoint, BreathesBetweenItsTwoScalesOnlyWhenActive) {
    const struct {
        bool active;
        double breath;
        double scale;
        double haloOpacity;
    } cases[] = {
        {false, 0.7, 1.0, 0}, {true, 0, 0.9, 0}, {true, 1, 1.12, 1}, {true, 0.5, 1.01, 0.5},
    };
    for (const auto& c : cases) {
        const ReadingPoint::Look look = ReadingPoint::look(c.active, c.breath);
        EXPECT_NEAR(look.scale, c.scale, 1e-9);
        EXPECT_NEAR(look.haloOpacity, c.haloOpacity, 1e-9);
    }
}

// One point is kept throughout, so a change of the setting must reach a mark that already exists.
// Being active takes both the wish to breathe and motion being allowed.
TEST(ReadingPoint, StaysStillWhenMotionShouldBeReduced) {
    AppearanceState::shared().setReduceMotion(true);
    ReadingPoint point(8, true);
    point.show();
    EXPECT_FALSE(point.active());
    AppearanceState::shared().setReduceMotion(false);
    EXPECT_TRUE(point.active());
    point.setBreathing(false);
    EXPECT_FALSE(point.active());
}

TEST(ClaudeMark, PulsesDimAndSmallerOnlyWhileWorking) {
    EXPECT_EQ(ClaudeMark::look(false, 1), std::make_pair(1.0, 1.0));
    // The pair holds opacity first, then scale.
    const auto [opacity, scale] = ClaudeMark::look(true, 1);
    EXPECT_NEAR(opacity, 0.35, 1e-9);
    EXPECT_NEAR(scale, 0.8, 1e-9);
}

TEST(Settle, ItemsArriveOneAfterAnother) {
    EXPECT_DOUBLE_EQ(Settle::startAfter(0, 0), 0);
    // The fourth item waits 0.18 s beyond the base of 0.1 s, which is 0.06 s for each place before
    // it.
    EXPECT_NEAR(Settle::startAfter(3, 0.1), 0.28, 1e-9);
}

TEST(Settle, IsInPlaceAtOnceUnderReducedMotion) {
    AppearanceState::shared().setReduceMotion(true);
    QWidget item;
    // Applied before the item is shown, since it is the showing that sets the settling off.
    Settle::apply(&item, 2);
    item.show();
    EXPECT_EQ(WidgetEffect::of(&item).presence(), 1);
    AppearanceState::shared().setReduceMotion(false);
}

// An effect left on a settled item would draw it out of place inside a pane that fades its
// scrolled top through an effect of its own.
TEST(Settle, LeavesNoEffectOnceInPlace) {
    for (const bool still : {true, false}) {
        SCOPED_TRACE(still ? "reduced motion" : "moving");
        AppearanceState::shared().setReduceMotion(still);
        QWidget item;
        Settle::apply(&item, 0);
        // The guarded pointer turns null when the effect is deleted, so the last check below tells
        // a deleted effect from one merely detached.
        QPointer<QGraphicsEffect> settle = item.graphicsEffect();
        ASSERT_TRUE(settle) << "unseen until it is shown";
        item.show();
        QElapsedTimer waited;
        waited.start();
        // The movement advances only while events are handled. The limit of three seconds makes an
        // effect that stays fail the test instead of hanging it.
        while (item.graphicsEffect() && waited.elapsed() < 3000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        EXPECT_EQ(item.graphicsEffect(), nullptr);
        EXPECT_FALSE(settle);
    }
    AppearanceState::shared().setReduceMotion(false);
}

} // namespace
} // namespace lumera
