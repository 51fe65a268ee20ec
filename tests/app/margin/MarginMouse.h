/*
 * Sends left-button mouse events straight to a widget, so tests can press, drag and click without
 * a real pointer.
 */
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace lumera::testing {

// A left-button event at a point of a widget, delivered at once.
inline void leftMouse(QWidget* widget, QEvent::Type type, QPoint at) {
    // Qt separates the button that caused an event from those still held after it: a release holds
    // none, and a move is caused by none while the left stays held.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void leftClick(QWidget* widget, QPoint at) {
    leftMouse(widget, QEvent::MouseButtonPress, at);
    leftMouse(widget, QEvent::MouseButtonRelease, at);
}

inline void leftDoubleClick(QWidget* widget, QPoint at) {
    leftClick(widget, at);
    leftMouse(widget, QEvent::MouseButtonPress, at);
    leftMouse(widget, QEvent::MouseButtonDblClick, at);
    leftMouse(widget, QEvent::MouseButtonRelease, at);
}

} // namespace lumera::testing
