/*
 * A click or an accessible press only emits toggled with the opposite value; the state changes in
 * setOn alone, so an owner that does not call it leaves the switch as it was. setOn moves progress
 * between 0 and 1, and painting derives colours, border and knob from progress, not from the
 * state.
 */
#include "style/InkSwitch.h"

#include "style/DisabledLook.h"
#include "style/Motion.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace lumera {

namespace {

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

} // namespace

InkSwitch::InkSwitch(const QString& accessibleLabel, QWidget* parent)
    : QWidget(parent), AccessibleControl(this, QAccessible::CheckBox) {
    setAccessibleChecked(false);
    setAccessiblePress([this] { emit toggled(!on); });
    setFixedSize(trackWidth, trackHeight);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(accessibleLabel);
}

void InkSwitch::setOn(bool value) {
    if (value == on) return;
    on = value;
    setAccessibleDescription(on ? QStringLiteral("on") : QStringLiteral("off"));
    setAccessibleChecked(on);
    // Starts from where the knob stands, so a reversal midway does not jump: turned off at 0.4, it
    // is at 0.2 when t is 0.5.
    const double from = progress, to = on ? 1 : 0;
    // The earlier movement has to go first, or two would write progress in turn.
    delete moving;
    moving = nullptr;
    // A switch that is not visible takes its end position at once.
    if (!isVisible()) {
        progress = to;
        update();
        return;
    }
    moving = Motion::play(this, Motion::quick, [this, from, to](double t) {
        progress = from + (to - from) * t;
        update();
    });
}

void InkSwitch::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the switch cancels the click.
    if (event->button() != Qt::LeftButton || !isEnabled() || !rect().contains(event->position().toPoint()))
        return;
    emit toggled(!on);
}

void InkSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DisabledLook::apply(painter, *this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, 0, trackWidth, trackHeight);
    const QColor offFill = Palette::color(Palette::well);
    const QColor onFill = Palette::color(Palette::text);
    painter.setBrush(mix(offFill, onFill, progress));
    if (progress < 1) {
        QColor border = Palette::color(Palette::rule);
        border.setAlphaF(border.alphaF() * (1 - progress));
        painter.setPen(QPen(border, 1));
    } else {
        painter.setPen(Qt::NoPen);
    }
    // Inset by half the pen's width, so the border is not cut off at the widget's edge.
    const QRectF inner = track.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    // Off: 12 across with 5 around; on: 16 across with 3 around.
    const double side = 12 + 4 * progress;
    const double space = (trackHeight - side) / 2;
    // Off, x is 5. On, it is 3 + 14 = 17, and the 16 wide knob ends at 33, 3 short of the track's
    // end. Halfway, side 14 and space 4 give 11.
    const double x = space + (trackWidth - trackHeight) * progress;
    painter.setPen(Qt::NoPen);
    painter.setBrush(mix(Palette::color(Palette::muted), Palette::color(Palette::onSolid), progress));
    painter.drawEllipse(QRectF(x, space, side, side));
}

} // namespace lumera
