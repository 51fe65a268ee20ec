#pragma once

#include "style/AccessibleControl.h"

#include <QWidget>

namespace lumera {

// A control drawn by its subclass that knows whether the pointer rests on it and whether
// it is held down, and says it was clicked when a left press is released over it. It never
// takes keyboard focus. A screen reader meets it as a button, named by its accessible name,
// whose press action clicks it.
class Pressable : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    explicit Pressable(QWidget* parent = nullptr);
    bool hovering() const { return hovered; }
    bool pressing() const { return held; }

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool hovered = false;
    bool held = false;
};

} // namespace lumera
