#pragma once

#include <QEasingCurve>
#include <QPointF>
#include <functional>

class QObject;
class QVariantAnimation;

namespace lumera {

// A cubic timing curve from (0, 0) to (1, 1) with a duration; the page's scroll moves carry
// one and the canvas evaluates it frame by frame.
struct MotionCurve {
    double seconds = 0;
    QPointF c1;
    QPointF c2;

    // Eased progress at a time fraction, found by bisection on the curve's parameter.
    double value(double x) const;
    friend bool operator==(const MotionCurve&, const MotionCurve&) = default;
};

// One shared animation: a timing curve or a spring, a duration, a delay, and whether it
// repeats forever, reversing each time.
struct Animation {
    enum class Kind { curve, spring };

    Kind kind = Kind::curve;
    MotionCurve curve;   // for curves: its control points and seconds
    double response = 0; // for springs: the period of the undamped spring, in seconds
    double damping = 1;  // for springs: the damping fraction
    double delay = 0;
    bool repeatsReversing = false;

    // How long it runs: the curve's seconds, or the time a spring takes to come to rest.
    double seconds() const;
    int milliseconds() const;
    int delayMilliseconds() const;
    QEasingCurve easing() const;
    // Progress of a spring at a time in seconds, overshoot included.
    double springValue(double t) const;
};

// The application's shared animations, made once and named by what they move.
namespace Motion {

extern const Animation quick, note, tabSlide, tabFade, row, press, snap, mapIdea, step, list,
    enter, margin, overlay, late, leave, glide, book, lights, guide, exit, spring, firmSpring,
    helloSpring, setupSpring, fade, hint, dim, drift, paletteFade, aidFade, aidHint, ideaFade,
    stepOut, linear;

// The same values under the names the window's layout gives them.
extern const Animation& brief;   // 0.24 s
extern const Animation& arrival; // 0.42 s after 0.36 s
extern const Animation& settle;  // 0.48 s
extern const Animation& layout;  // 0.64 s
extern const Animation& open;    // the opening spring
extern const Animation& close;   // the firm spring
const Animation& paletteCurve(); // 0.22 s

// Runs `step` with eased progress from 0 to 1 over the animation, owned by `owner`, and
// returns it, started. Under reduced motion a decorative or repeating animation takes its
// resting step at once instead, and nullptr comes back.
QVariantAnimation* play(QObject* owner, const Animation& animation,
                        const std::function<void(double)>& step, bool decorative = false);

} // namespace Motion

} // namespace lumera
