#pragma once

#include "style/AccessibleControl.h"

#include <QPointer>
#include <QWidget>

namespace lumera {

class Pressable;
class ReaderSession;
class StyledLabel;

// The guide's speed: a minus button, the speed in words a minute and a plus button on a
// small capsule. Each press steps the speed to the next multiple of 25; the number is
// redrawn after every step, also at the ends of the range where it stays.
class GuideSpeedStepper : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    static constexpr int buttonSide = 20;
    static constexpr int speedWidth = 56;
    static constexpr int inset = 2;

    explicit GuideSpeedStepper(ReaderSession& session, QWidget* parent = nullptr);

    static QString speedText(int wpm);
    static QString spokenValue(int wpm);
    QString shownText() const;
    // What assistive technology reads as its value.
    QString spokenText() const;
    Pressable* slower() const { return slower_; }
    Pressable* faster() const { return faster_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void step(int steps);

    QPointer<ReaderSession> session_;
    Pressable* slower_;
    Pressable* faster_;
    StyledLabel* speed_;
};

} // namespace lumera
