#pragma once

#include "figures/MarginActionButton.h"

#include <functional>

namespace lumera {

// The margin's quiet text button ("Stop", "Dismiss", "Open"): its title in the margin's
// muted colour, in `hover` while the pointer is anywhere over the title's frame. It never
// takes the keyboard focus.
class MarginAction : public MarginActionButton {
    Q_OBJECT
public:
    MarginAction(const QString& title, std::function<void()> action,
                    Palette::Member hover = Palette::ink, QWidget* parent = nullptr);
};

// The one filled capsule of a margin line: its title in the action style on the body
// colour, 26 pt high. Not focusable; the capsule is its hit shape.
class MarginCapsule : public Pressable {
    Q_OBJECT
public:
    MarginCapsule(const QString& title, std::function<void()> action, QWidget* parent = nullptr);
    QString title() const { return words; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString words;
};

} // namespace lumera
