/*
 * Draws two small round marks that can move: a dot with a halo that breathes, and a tinted disc
 * that pulses. In both, follow() starts or stops a repeating animation whose progress is stored
 * and a repaint asked for, and paintEvent turns that progress into sizes and opacities through the
 * static look(). Showing the widget or changing its flag runs follow() again.
 */
#include "style/Marks.h"

#include "style/Appearance.h"
#include "style/Motion.h"

#include <QPainter>

namespace lumera {

namespace {

// Works on a copy of the shared dim animation, keeping its easing. The 2.4 seconds cover one
// direction, so a full breath out and back takes 4.8.
Animation breathingMotion() {
    Animation a = Motion::dim;
    a.curve.seconds = 2.4;
    a.repeatsReversing = true;
    return a;
}

Animation pulseMotion() {
    Animation a = Motion::dim;
    a.curve.seconds = 0.6;
    a.repeatsReversing = true;
    return a;
}

} // namespace

ReadingPoint::ReadingPoint(double size, bool breathing, QWidget* parent)
    : QWidget(parent), side(size), breathes(breathing) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

QSize ReadingPoint::sizeHint() const {
    // Rounded up so that a fractional size still fits: 7.5 gives a widget of 8 by 8.
    const int s = int(std::ceil(side));
    return {s, s};
}

bool ReadingPoint::active() const {
    return breathes && !AppearanceState::shared().reduceMotion();
}

ReadingPoint::Look ReadingPoint::look(bool active, double breath) {
    if (!active) return {1.0, 0.5, 0.0};
    // Over a breath the dot grows from 0.9 to 1.12 of its size, while the halo goes from half size
    // and clear to full size and strength.
    return {0.9 + (1.12 - 0.9) * breath, 0.5 + 0.5 * breath, breath};
}

void ReadingPoint::setBreathing(bool breathing) {
    if (breathing == breathes) return;
    breathes = breathing;
    follow();
}

void ReadingPoint::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    follow();
}

void ReadingPoint::follow() {
    const bool now = active();
    // Nothing is done when the state is unchanged, unless the point should breathe and its
    // animation is gone. Showing it again therefore doesn't restart a running breath.
    if (now == wasActive && (breathing || !now)) return;
    wasActive = now;
    if (breathing) breathing->stop();
    breath = 0;
    if (now)
        breathing = Motion::play(this, breathingMotion(), [this](double p) {
            breath = p;
            update();
        }, true);
    update();
}

void ReadingPoint::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look l = look(active(), breath);
    const QPointF centre(width() / 2.0, height() / 2.0);
    painter.translate(centre);
    painter.scale(l.scale, l.scale);
    painter.setPen(Qt::NoPen);
    // The halo goes down first so that the dot covers its middle. Both are drawn around the
    // translated origin, so scaling keeps them centred.
    if (l.haloOpacity > 0) {
        const double halo = side * 2.7 / 2 * l.haloScale;
        painter.setBrush(Palette::color(Palette::point, 0.22 * l.haloOpacity));
        painter.drawEllipse(QPointF(0, 0), halo, halo);
    }
    painter.setBrush(Palette::color(Palette::point));
    painter.drawEllipse(QPointF(0, 0), side / 2, side / 2);
}

ClaudeMark::ClaudeMark(double size, bool working, Palette::Member tint, QWidget* parent)
    : QWidget(parent), side(size), isWorking(working), tint(tint) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

QSize ClaudeMark::sizeHint() const {
    const int s = int(std::ceil(side));
    return {s, s};
}

std::pair<double, double> ClaudeMark::look(bool working, double pulse) {
    if (!working) return {1.0, 1.0};
    // At the far end of a pulse, 1, the mark is at 0.35 opacity and 0.8 of its size.
    return {1 - 0.65 * pulse, 1 - 0.2 * pulse};
}

void ClaudeMark::setWorking(bool working) {
    if (working == isWorking) return;
    isWorking = working;
    follow();
}

void ClaudeMark::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    follow();
}

// A change of the motion setting alone neither starts nor stops a pulse.
void ClaudeMark::follow() {
    // The old animation is stopped before a new one starts, or two would write to pulse in turn.
    // The QPointer is needed because play() has animations delete themselves when they stop.
    if (pulsing) pulsing->stop();
    pulse = 0;
    if (isWorking && !AppearanceState::shared().reduceMotion())
        pulsing = Motion::play(this, pulseMotion(), [this](double p) {
            pulse = p;
            update();
        }, true);
    update();
}

void ClaudeMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The motion setting needn't be asked here: follow() leaves pulse at 0 when no animation
    // starts, and look() then gives full opacity and size even while working.
    const auto [opacity, scale] = look(isWorking, pulse);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(scale, scale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(tint, opacity));
    painter.drawEllipse(QPointF(0, 0), side / 2, side / 2);
}

} // namespace lumera
