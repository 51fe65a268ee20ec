/*
 * Counts holds on one shared object and acts only when the count leaves zero or returns to it: it
 * changes the caret's blink, then signals the animations registered here. Each SteadyFramesHold
 * adds at most one to the count.
 */
#include "style/SteadyFrames.h"

#include <QAbstractAnimation>
#include <QGuiApplication>
#include <QPointer>
#include <QStyleHints>

namespace lumera {

SteadyFrames& SteadyFrames::shared() {
    static SteadyFrames* made = new SteadyFrames; // lives as long as the process
    return *made;
}

void SteadyFrames::hold() {
    // Only the first hold reads the flash time: a second would read the 0 set below and lose the
    // reader's own.
    if (holds_++ > 0)
        return;
    // A blinking caret repaints its field twice a second: it stays lit instead.
    if (auto* hints = QGuiApplication::styleHints()) {
        flashTime_ = hints->cursorFlashTime();
        hints->setCursorFlashTime(0);
    }
    emit heldChanged(true);
}

void SteadyFrames::letGo() {
    if (holds_ == 0 || --holds_ > 0)
        return;
    if (auto* hints = QGuiApplication::styleHints())
        hints->setCursorFlashTime(flashTime_);
    emit heldChanged(false);
}

void SteadyFrames::pauseWhileHeld(QAbstractAnimation* animation) {
    if (!animation)
        return;
    QPointer<QAbstractAnimation> guarded(animation);
    const auto follow = [guarded](bool held) {
        if (!guarded)
            return;
        if (held && guarded->state() == QAbstractAnimation::Running)
            guarded->pause();
        else if (!held && guarded->state() == QAbstractAnimation::Paused)
            guarded->resume();
    };
    connect(this, &SteadyFrames::heldChanged, animation, follow);
    // An animation registered during a hold has missed the signal, so it is paused here.
    if (held())
        follow(true);
}

void SteadyFramesHold::set(bool holding) {
    // Repeating a value changes nothing, so the destructor cannot let go twice.
    if (holding == holding_)
        return;
    holding_ = holding;
    if (holding)
        SteadyFrames::shared().hold();
    else
        SteadyFrames::shared().letGo();
}

} // namespace lumera
