/*
 * Keeps one pane on show for the scene and cross-fades when the demo names another. The demo's
 * changed signal runs follow, which makes the new pane, keeps the old one as leaving, and drives
 * both from a single animation. finishFading is the one way out of a fade: it runs at the natural
 * end, before the next change, on a change of size class and on hiding, and it deletes the leaving
 * pane.
 */
#include "setup/welcome/HelloStage.h"

#include "setup/welcome/HelloAsk.h"
#include "setup/welcome/HelloBlur.h"
#include "setup/welcome/HelloPane.h"
#include "setup/welcome/HelloRead.h"
#include "setup/welcome/HelloSend.h"
#include "style/Motion.h"

#include <QVariantAnimation>

namespace lumera {

namespace {

// The entering pane waits, then comes in; the leaving one is gone before it is half in.
constexpr double enterDelay = 0.08;
// With the delay the whole change lasts 0.30 s. The old pane is gone at 0.12 s, when the new one
// is only (0.12 - 0.08) / 0.22, about 18%, through its time.
constexpr double enterSeconds = 0.22;
constexpr double leaveSeconds = 0.12;
const MotionCurve enterCurve{enterSeconds, {0.2, 0.8}, {0.2, 1.0}};
const MotionCurve leaveCurve{leaveSeconds, {0.4, 0.0}, {1.0, 1.0}};

constexpr double stageEnterBlur = 4;

// The leaving pane only fades.
void fadeStagePaneOut(QWidget* pane, double opacity) { HelloBlur::apply(pane, 0, opacity); }

// The entering pane sharpens from a 4-point blur as it comes in.
void bringStagePaneIn(QWidget* pane, double shown) { HelloBlur::apply(pane, stageEnterBlur * (1 - shown), shown); }

} // namespace

HelloStage::HelloStage(HelloDemo& demo, bool compact, QWidget* parent)
    : QWidget(parent), demo(demo), compact(compact) {
    setFocusPolicy(Qt::NoFocus);
    connect(&demo, &HelloDemo::changed, this, [this] { follow(true); });
    follow(false);
}

HelloStage::~HelloStage() = default;

HelloPane* HelloStage::makePane(HelloDemo::Pane pane, HelloDemo& demo, bool compact, QWidget* parent) {
    switch (pane) {
    case HelloDemo::Pane::send: return new HelloSend(demo, compact, parent);
    case HelloDemo::Pane::read: return new HelloRead(demo, compact, parent);
    case HelloDemo::Pane::ask: return new HelloAsk(demo, compact, parent);
    }
    return nullptr;
}

void HelloStage::setCompact(bool now) {
    if (compact == now)
        return;
    compact = now;
    // The fade's callback uses both panes, so it is ended before current is deleted. Clearing
    // shown then makes follow see a difference and build the pane again in the new size.
    finishFading();
    delete current;
    shown.reset();
    follow(false);
}

bool HelloStage::isFading() const {
    return (fade && fade->state() == QAbstractAnimation::Running) || (current && current->isAnimating());
}

void HelloStage::follow(bool animated) {
    if (demo.pane() == shown)
        return;
    // leaving is about to be overwritten; a pane still fading out from an earlier change has to be
    // deleted first.
    finishFading();
    shown = demo.pane();
    leaving = current;
    current = shown ? makePane(*shown, demo, compact, this) : nullptr;
    if (current) {
        current->setGeometry(rect());
        current->show();
    }
    if (!animated || !isVisible()) {
        delete leaving;
        return;
    }
    bringStagePaneIn(current, 0);
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(enterDelay + enterSeconds);
    animation->setDuration(int((enterDelay + enterSeconds) * 1000));
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double t = value.toDouble();
        // t is in seconds. The cap holds the old pane at zero opacity after its 0.12 s, and the
        // clamp holds the new one at 0 during the delay, where t - enterDelay is negative.
        fadeStagePaneOut(leaving, 1.0 - leaveCurve.value(std::min(1.0, t / leaveSeconds)));
        bringStagePaneIn(current, enterCurve.value(std::clamp((t - enterDelay) / enterSeconds, 0.0, 1.0)));
    });
    connect(animation, &QVariantAnimation::finished, this, &HelloStage::finishFading);
    fade = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void HelloStage::finishFading() {
    if (fade) {
        // fade is cleared before the stop, so isFading no longer counts this animation while
        // stop() runs.
        QVariantAnimation* running = fade;
        fade = nullptr;
        running->stop();
    }
    delete leaving;
    bringStagePaneIn(current, 1.0);
}

void HelloStage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (current)
        current->setGeometry(rect());
    if (leaving)
        leaving->setGeometry(rect());
}

void HelloStage::hideEvent(QHideEvent* event) {
    // A hidden stage keeps no animation running.
    finishFading();
    QWidget::hideEvent(event);
}

} // namespace lumera
