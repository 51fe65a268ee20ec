#pragma once

// The key presses that reach a widget from the views inside it. A key that climbs out of a
// text field to the window reaches the hub's one-key commands, so a field's tests install
// this on the window around it and expect nothing typed to arrive.

#include <QEvent>
#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QWidget>

namespace lumera::testing {

class ClimbedKeys : public QObject {
public:
    explicit ClimbedKeys(QWidget& top) { top.installEventFilter(this); }

    QList<int> keys;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        // A modifier pressed on its own, as before a chord, is no command.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt &&
            key != Qt::Key_Meta)
            keys << key;
        return false;
    }
};

} // namespace lumera::testing
