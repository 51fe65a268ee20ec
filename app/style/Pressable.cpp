/*
 * Turns enter, leave, press and release events into two flags, repainting as they change, and
 * emits clicked from a completed left press or from the accessible press action.
 */
#include "style/Pressable.h"

#include <QMouseEvent>

namespace lumera {

Pressable::Pressable(QWidget* parent) : QWidget(parent), AccessibleControl(this, QAccessible::Button) {
    setAccessiblePress([this] { emit clicked(); });
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void Pressable::enterEvent(QEnterEvent* event) {
    hovered = true;
    update();
    QWidget::enterEvent(event);
}

void Pressable::leaveEvent(QEvent* event) {
    hovered = false;
    // A press the pointer has left is forgotten: coming back and releasing does not click.
    held = false;
    update();
    QWidget::leaveEvent(event);
}

void Pressable::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    held = true;
    update();
}

void Pressable::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !held) return QWidget::mouseReleaseEvent(event);
    held = false;
    update();
    // The flag is cleared first, so a slot that asks pressing() hears false.
    if (isEnabled() && rect().contains(event->position().toPoint())) emit clicked();
}

void Pressable::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(event);
}

} // namespace lumera
