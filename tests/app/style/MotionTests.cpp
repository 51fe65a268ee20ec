/*
 * Checks the arithmetic behind the app's movements: curves given by two control points, the easing
 * curves handed to Qt, and springs. Progress goes in as a fraction of the duration for a curve and
 * as seconds for a spring, and 1 coming out means the target is reached. Most comparisons allow a
 * small error because the values are worked out in floating point.
 */
#include "style/Motion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lumera {
namespace {

TEST(MotionCurve, StandardCurveMatchesItsKnownValues) {
    // The duration comes first, then the two control points; the ends of the curve are fixed at
    // 0,0 and 1,1.
    const MotionCurve quick{0.28, {0.2, 0.8}, {0.2, 1.0}};
    // Times outside the range are held to its ends, -1 giving 0 and 2 giving 1. The values between
    // are written to three decimals, hence their wider tolerance.
    const struct {
        double x;
        double expected;
        double within;
    } cases[] = {
        {-1, 0, 1e-6}, {0, 0, 1e-6}, {0.1, 0.397, 0.005}, {0.3, 0.828, 0.005},
        {0.5, 0.946, 0.005}, {1, 1, 1e-6}, {2, 1, 1e-6},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(quick.value(c.x), c.expected, c.within) << c.x;
    // NaN fails every ordered comparison, so limiting the range with those alone would let it
    // through; it must count as the start.
    EXPECT_EQ(quick.value(std::nan("")), 0);
}

// Control points at thirds along the diagonal make both coordinates equal to the curve's
// parameter, so any difference is the error of solving for it. The limit is 2^-24, about 6e-8.
TEST(MotionCurve, LinearControlPointsGiveTheTimeBack) {
    const MotionCurve linear{1, {1.0 / 3, 1.0 / 3}, {2.0 / 3, 2.0 / 3}};
    for (double x = 0.01; x < 1; x += 0.07)
        EXPECT_NEAR(linear.value(x), x, std::ldexp(1.0, -24)) << x;
}

TEST(Motion, CurvesEaseFromZeroToOneOverTheirDuration) {
    for (const Animation* a : {&Motion::quick, &Motion::leave, &Motion::dim, &Motion::exit}) {
        const QEasingCurve eased = a->easing();
        EXPECT_NEAR(eased.valueForProgress(0), 0, 1e-3);
        EXPECT_NEAR(eased.valueForProgress(1), 1, 1e-3);
    }
    EXPECT_EQ(Motion::quick.milliseconds(), 280);
    EXPECT_EQ(Motion::late.delayMilliseconds(), 360);
    // Addresses are compared: the two names must be one object, not equal copies.
    EXPECT_EQ(&Motion::arrival, &Motion::late);
    EXPECT_TRUE(Motion::drift.repeatsReversing);
}

TEST(Motion, SpringsComeToRestAtTheirTarget) {
    for (const Animation* s : {&Motion::spring, &Motion::firmSpring, &Motion::helloSpring,
                               &Motion::setupSpring}) {
        // The time a spring gives as its length must be long enough for it to come within 0.002 of
        // the target, or its animation would end with a visible jump.
        const double seconds = s->seconds();
        EXPECT_GT(seconds, 0.2);
        EXPECT_LT(seconds, 3);
        EXPECT_NEAR(s->springValue(seconds), 1, 0.002);
        const QEasingCurve eased = s->easing();
        EXPECT_EQ(eased.type(), QEasingCurve::Custom);
        EXPECT_NEAR(eased.valueForProgress(1), 1, 0.002);
    }
    // An underdamped spring overshoots; a critically damped one never does.
    double most = 0, firmMost = 0;
    // Two seconds are sampled every 10 ms. The overshoot must pass one percent, more than rounding
    // could account for.
    for (double t = 0; t < 2; t += 0.01) {
        most = std::max(most, Motion::helloSpring.springValue(t));
        firmMost = std::max(firmMost, Motion::firmSpring.springValue(t));
    }
    EXPECT_GT(most, 1.01);
    EXPECT_LE(firmMost, 1.0);
}

} // namespace
} // namespace lumera
