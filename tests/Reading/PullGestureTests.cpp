/*
 * Drives PullGesture with made-up wheel events and times to pin when scrolling past a page's edge
 * becomes a pull to the neighbouring section. An event scrolls, pulls or is held; release then
 * moves, springs back or does nothing. Times decide what counts as one gesture, so the order and
 * spacing of the calls in a test carry its meaning.
 */
#include "Reading/PullGesture.h"

#include <gtest/gtest.h>

using namespace lumera;
using Outcome = PullGesture::Outcome;
using Release = PullGesture::Release;

namespace {

// A pause longer than this, in the unit of the event times, starts a new gesture.
constexpr double gap = 0.22;

// A wheel event at a page that has a next and a previous section.
Outcome at(PullGesture& gesture, double delta, double time, bool atEnd, bool atTop = false,
           bool momentum = false) {
    // The last two arguments say whether a next and a previous section exist.
    return gesture.wheel(delta, time, momentum, atEnd, atTop, true, true);
}

} // namespace

TEST(PullGestureTests, aPullStartsOnlyInAGestureBegunAtTheEdge) {
    PullGesture gesture(gap);
    EXPECT_EQ(at(gesture, 10, 0.0, false), Outcome::scroll(10));
    EXPECT_EQ(at(gesture, 10, 0.1, true), Outcome::scroll(10)); // reached the end mid-gesture
    EXPECT_EQ(gesture.shift(), 0);

    // 0.9 after the last event this is a new gesture, and it begins at the end.
    EXPECT_EQ(at(gesture, 30, 1.0, true), Outcome::pulled());
    EXPECT_EQ(gesture.pull, 30);
    EXPECT_NEAR(gesture.shift(), 14.1, 0.05);
    // Pulling back 50 from 30 stops at 0 instead of crossing to the other side.
    EXPECT_EQ(at(gesture, -50, 1.1, true), Outcome::pulled());
    EXPECT_EQ(gesture.pull, 0);
    EXPECT_EQ(gesture.shift(), 0);
    EXPECT_EQ(gesture.release(), Release::none());

    // No next section: the event scrolls.
    PullGesture last(gap);
    EXPECT_EQ(last.wheel(30, 0, false, true, false, false, true), Outcome::scroll(30));
}

TEST(PullGestureTests, momentumNeverStartsOrChangesAPull) {
    PullGesture gesture(gap);
    EXPECT_EQ(at(gesture, 30, 0.0, true, false, true), Outcome::scroll(30));
    EXPECT_EQ(at(gesture, 30, 0.1, true), Outcome::scroll(30)); // began in momentum
    EXPECT_EQ(at(gesture, 40, 1.0, true), Outcome::pulled());
    EXPECT_EQ(at(gesture, 40, 1.1, true, false, true), Outcome::held());
    EXPECT_EQ(gesture.pull, 40);
}

TEST(PullGestureTests, releaseMovesBackOrDoesNothing) {
    PullGesture gesture(gap);
    EXPECT_EQ(gesture.release(), Release::none());

    // Just short of arming; 100 and 60 below add up to 160, which is enough.
    at(gesture, 159.9, 0.0, true);
    EXPECT_FALSE(gesture.armed());
    EXPECT_EQ(gesture.release(), Release::back());
    EXPECT_EQ(gesture.pull, 0);
    EXPECT_FALSE(gesture.edge);

    at(gesture, 100, 1.0, true);
    at(gesture, 60, 1.1, true);
    EXPECT_TRUE(gesture.armed());
    EXPECT_NEAR(gesture.shift(), 58.4, 0.05);
    EXPECT_EQ(gesture.release(), Release::move(PullGesture::Edge::end));
    // The rest of the gesture is held while the events come within the gap of each other.
    EXPECT_EQ(at(gesture, 20, 1.2, false), Outcome::held());
    // This comes 0.3 after the last pull but 0.2 after the previous held event, so held events
    // must renew the gap.
    EXPECT_EQ(at(gesture, 20, 1.4, false), Outcome::held());
    EXPECT_EQ(at(gesture, 20, 1.7, false), Outcome::scroll(20));
}

TEST(PullGestureTests, pullAtTheTopShiftsUpward) {
    PullGesture gesture(gap);
    EXPECT_EQ(at(gesture, -200, 0.0, false, true), Outcome::pulled());
    EXPECT_EQ(gesture.edge, PullGesture::Edge::top);
    EXPECT_LT(gesture.shift(), -0);
    EXPECT_GT(gesture.shift(), -PullGesture::rubber);
    EXPECT_EQ(gesture.release(), Release::move(PullGesture::Edge::top));

    // No previous section: scroll.
    PullGesture first(gap);
    EXPECT_EQ(first.wheel(-20, 0, false, false, true, true, false), Outcome::scroll(-20));
}

TEST(PullGestureTests, resetDropsThePullAndTheSwallowing) {
    PullGesture gesture(gap);
    at(gesture, 200, 0.0, true);
    gesture.release();
    gesture.reset();
    // Without the reset, the swallowing begun by the release would hold this event.
    EXPECT_EQ(at(gesture, 10, 0.1, true), Outcome::pulled()); // still the gesture begun at the end
    gesture.reset();
    EXPECT_EQ(gesture.pull, 0);
    EXPECT_FALSE(gesture.edge);
    EXPECT_FALSE(gesture.swallowing);
}
