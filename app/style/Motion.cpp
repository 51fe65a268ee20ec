/*
 * Defines the application's timing curves and springs and runs them on Qt's animation clock. An
 * Animation is plain data; easing() and milliseconds() turn it into what QVariantAnimation needs,
 * and play() joins these to a caller's step function, handling delay, reversal and reduced motion.
 * Springs reach Qt through a table of pointers filled during static initialisation, because a
 * custom easing function can carry no data of its own.
 */
#include "style/Motion.h"

#include "style/Appearance.h"
#include "style/SteadyFrames.h"

#include <QTimer>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace lumera {

namespace {

// Each step halves the interval, so 24 leave the parameter within about 0.00000006 of the
// solution.
constexpr int bisectionSteps = 24;
// A spring is at rest once it stays within this of its target.
constexpr double springRest = 0.001;

// One coordinate of a cubic Bézier whose ends are fixed at 0 and 1. With both control values 0.2,
// t = 0.5 gives 0.075 + 0.075 + 0.125 = 0.275.
double bezier(double t, double p1, double p2) {
    const double u = 1 - t;
    return 3 * t * u * u * p1 + 3 * t * t * u * p2 + t * t * t;
}

Animation curve(QPointF c1, QPointF c2, double seconds, double delay = 0) {
    Animation a;
    a.curve = {seconds, c1, c2};
    a.delay = delay;
    return a;
}

Animation springOf(double response, double damping) {
    Animation a;
    a.kind = Animation::Kind::spring;
    a.response = response;
    a.damping = damping;
    return a;
}

const QPointF standard1{0.2, 0.8}, standard2{0.2, 1.0};
const QPointF glide1{0.32, 0.72}, glide2{0.0, 1.0};
const QPointF easeInOut1{0.42, 0.0}, easeInOut2{0.58, 1.0};
const QPointF easeOut1{0.0, 0.0}, easeOut2{0.58, 1.0};
const QPointF easeIn1{0.42, 0.0}, easeIn2{1.0, 1.0};

Animation repeating(Animation a) {
    a.repeatsReversing = true;
    return a;
}

// QEasingCurve takes a plain function: one per spring, reading its spring from a table.
const Animation* springs[4];
template <int N>
qreal springEase(qreal progress) {
    // Qt passes progress from 0 to 1 but a spring is a function of seconds, so progress is
    // stretched over its settling time. For firmSpring, which rests after 0.53 s, 0.5 means 0.265
    // s and gives about 0.945.
    const Animation& s = *springs[N];
    return s.springValue(progress * s.seconds());
}

} // namespace

double MotionCurve::value(double x) const {
    // Written as a negation so that NaN also returns 0.
    if (!(x > 0)) return 0;
    if (x >= 1) return 1;
    // Finds the parameter whose x is the time fraction, then reads y there. This relies on x
    // rising with t, which holds while both control x values lie within 0 to 1. On the standard
    // curve x = 0.275 leads to t = 0.5, and y there is 0.8.
    double low = 0, high = 1, t = 0.5;
    for (int i = 0; i < bisectionSteps; ++i) {
        t = (low + high) / 2;
        if (x > bezier(t, c1.x(), c2.x()))
            low = t;
        else
            high = t;
    }
    return bezier(t, c1.y(), c2.y());
}

double Animation::springValue(double t) const {
    const double omega = 2 * M_PI / std::max(response, 0.01);
    const double zeta = std::clamp(damping, 0.0, 1.0);
    if (t <= 0) return 0;
    // Critical damping needs its own formula: the one below would divide by a damped frequency of
    // zero. Damping above 1 is clamped and lands here too.
    if (zeta >= 1) return 1 - std::exp(-omega * t) * (1 + omega * t);
    const double damped = omega * std::sqrt(1 - zeta * zeta);
    // Below full damping the value passes 1 before settling; at a damping of 0.7 it peaks near
    // 1.046.
    return 1 - std::exp(-zeta * omega * t) *
                   (std::cos(damped * t) + zeta * omega / damped * std::sin(damped * t));
}

double Animation::seconds() const {
    if (kind == Kind::curve) return curve.seconds;
    // The envelope e^(-ζωt)(1 + ωt) bounds the distance from rest for every damping.
    const double omega = 2 * M_PI / std::max(response, 0.01);
    // The floor of 0.05, absent from springValue, keeps the envelope decaying even for an undamped
    // spring. The loop below still gives up at about 10 seconds if rest is far off.
    const double zeta = std::clamp(damping, 0.05, 1.0);
    double t = 0;
    while (std::exp(-zeta * omega * t) * (1 + omega * t) > springRest && t < 10)
        t += 0.01;
    return t;
}

int Animation::milliseconds() const {
    // Rounded rather than cut, as a spring's time is a sum of 0.01 steps and may fall just short
    // of a whole millisecond.
    return int(std::lround(seconds() * 1000));
}

int Animation::delayMilliseconds() const {
    return int(std::lround(delay * 1000));
}

QEasingCurve Animation::easing() const {
    if (kind == Kind::spring) {
        // A spring is recognised by its address, not its values. A copy, or a spring missing from
        // the table, gets OutCubic instead; a fifth spring needs a larger table, this bound and
        // another springEase entry.
        for (int i = 0; i < 4; ++i)
            if (springs[i] == this) {
                QEasingCurve eased;
                static constexpr QEasingCurve::EasingFunction functions[] = {
                    springEase<0>, springEase<1>, springEase<2>, springEase<3>};
                eased.setCustomType(functions[i]);
                return eased;
            }
        return QEasingCurve(QEasingCurve::OutCubic);
    }
    QEasingCurve eased(QEasingCurve::BezierSpline);
    eased.addCubicBezierSegment(curve.c1, curve.c2, QPointF(1, 1));
    return eased;
}

namespace Motion {

const Animation quick = curve(standard1, standard2, 0.28);
const Animation note = curve(standard1, standard2, 0.24);
const Animation tabSlide = curve(standard1, standard2, 0.24);
const Animation tabFade = curve(standard1, standard2, 0.2);
const Animation row = curve(standard1, standard2, 0.2);
const Animation press = curve(standard1, standard2, 0.12);
const Animation snap = curve(standard1, standard2, 0.14);
const Animation mapIdea = curve(standard1, standard2, 0.14);
const Animation step = curve(standard1, standard2, 0.22);
const Animation list = curve(standard1, standard2, 0.22);
// The last argument is a delay: this one waits 0.08 s and then runs 0.22 s, ending 0.3 s after it
// is played.
const Animation enter = curve(standard1, standard2, 0.22, 0.08);
const Animation margin = curve(standard1, standard2, 0.42);
const Animation overlay = curve(standard1, standard2, 0.42);
const Animation late = curve(standard1, standard2, 0.42, 0.36);
const Animation leave = curve(glide1, glide2, 0.48);
const Animation glide = curve(glide1, glide2, 0.32);
const Animation book = curve(glide1, glide2, 0.36);
const Animation lights = curve(glide1, glide2, 0.64);
const Animation guide = curve({0.25, 0.1}, {0.25, 1.0}, 0.42);
const Animation exit = curve({0.4, 0.0}, {1.0, 1.0}, 0.12);
const Animation spring = springOf(0.42, 0.85);
const Animation firmSpring = springOf(0.36, 1.0);
const Animation helloSpring = springOf(0.5, 0.7);
const Animation setupSpring = springOf(0.6, 0.85);
const Animation fade = curve(easeInOut1, easeInOut2, 0.2);
const Animation hint = curve(easeInOut1, easeInOut2, 0.32, 0.9);
const Animation dim = curve(easeInOut1, easeInOut2, 0.9);
const Animation drift = repeating(curve(easeInOut1, easeInOut2, 64));
const Animation paletteFade = curve(easeOut1, easeOut2, 0.18);
const Animation aidFade = curve(easeOut1, easeOut2, 0.12);
const Animation aidHint = curve(easeOut1, easeOut2, 0.12, 0.3);
const Animation ideaFade = curve(easeOut1, easeOut2, 0.16);
const Animation stepOut = curve(easeIn1, easeIn2, 0.16);
// Control points at the thirds of the diagonal make x and y both equal to t, so progress equals
// time.
const Animation linear = curve({1.0 / 3, 1.0 / 3}, {2.0 / 3, 2.0 / 3}, 0.2);

const Animation& brief = note;
const Animation& arrival = late;
const Animation& settle = leave;
const Animation& layout = lights;
// References rather than copies, so that easing() still finds the spring's address in its table.
const Animation& open = spring;
const Animation& close = firmSpring;

const Animation& paletteCurve() {
    return list;
}

namespace {
const bool springsKnown = [] {
    springs[0] = &spring;
    springs[1] = &firmSpring;
    springs[2] = &helloSpring;
    springs[3] = &setupSpring;
    return true;
}();
} // namespace

// Without a delay the animation is running on return; with one, it is returned still waiting. It
// deletes itself when it stops, so a caller that keeps the pointer should hold it in a QPointer,
// as the marks do.
QVariantAnimation* play(QObject* owner, const Animation& animation,
                        const std::function<void(double)>& step, bool decorative) {
    auto* running = new QVariantAnimation(owner);
    running->setStartValue(0.0);
    running->setEndValue(1.0);
    const bool still = AppearanceState::shared().reduceMotion() &&
                       (decorative || animation.repeatsReversing);
    if (still) {
        // The step runs before play() returns, so whatever it touches must be ready by then. A
        // repeating animation rests at its start, any other at its end.
        step(animation.repeatsReversing ? 0.0 : 1.0);
        running->deleteLater();
        return nullptr;
    }
    running->setDuration(std::max(1, animation.milliseconds()));
    running->setEasingCurve(animation.easing());
    if (animation.repeatsReversing) running->setLoopCount(-1);
    // The step is copied into the connection because it outlives this call. With `owner` as
    // context, no step is delivered once the owner is destroyed.
    QObject::connect(running, &QVariantAnimation::valueChanged, owner,
                     [step, running, reversing = animation.repeatsReversing](const QVariant& v) {
                         double p = v.toDouble();
                         // Odd loops run back, so the motion reverses instead of jumping.
                         if (reversing && running->currentLoop() % 2 == 1) p = 1 - p;
                         step(p);
                     });
    const int delay = animation.delayMilliseconds();
    if (delay > 0) {
        running->setProperty("lumeraDelayed", true);
        // The animation is the timer's context, so if it is deleted during the delay the start
        // never fires.
        QTimer::singleShot(delay, running, [running, looping = animation.repeatsReversing] {
            running->start(QAbstractAnimation::DeleteWhenStopped);
            if (looping) SteadyFrames::shared().pauseWhileHeld(running);
        });
    } else {
        running->start(QAbstractAnimation::DeleteWhenStopped);
        // A loop never ends by itself: it waits while frames play.
        if (animation.repeatsReversing) SteadyFrames::shared().pauseWhileHeld(running);
    }
    return running;
}

} // namespace Motion

} // namespace lumera
