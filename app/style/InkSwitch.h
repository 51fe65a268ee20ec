#pragma once

#include "style/AccessibleControl.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>



namespace lumera {

// The on/off switch of the settings: a 36 by 22 capsule whose knob grows and moves to the
// trailing end when on. Every change, clicked or set from outside, moves the knob.
class InkSwitch : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    static constexpr int trackWidth = 36;
    static constexpr int trackHeight = 22;

    explicit InkSwitch(const QString& accessibleLabel, QWidget* parent = nullptr);

    bool isOn() const { return on; }
    void setOn(bool value);

    QSize sizeHint() const override { return {trackWidth, trackHeight}; }

signals:
    // The reader flipped it; the owner decides what the switch shows next.
    void toggled(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool on = false;
    double progress = 0; // 0 off, 1 on
    QPointer<QVariantAnimation> moving;
};

} // namespace lumera
