#pragma once

#include <QObject>

class QAbstractAnimation;

namespace lumera {

// While a view puts frames on the screen on a schedule (speed-read words at hundreds a
// minute), the window's other clockwork holds still: the desk light's drift, looping marks,
// clocks that repaint and the caret's blink wait, so that the main thread has nothing else
// to run between two frames. Holds are counted; the last one let go starts it all again.
class SteadyFrames : public QObject {
    Q_OBJECT
public:
    static SteadyFrames& shared();

    bool held() const { return holds_ > 0; }
    void hold();
    void letGo();
    // A looping animation pauses while frames are held and goes on after.
    void pauseWhileHeld(QAbstractAnimation* animation);

signals:
    void heldChanged(bool held);

private:
    int holds_ = 0;
    // The caret's flash time before the hold, given back after it.
    int flashTime_ = 0;
};

// One hold, let go when this goes or when `set(false)`.
class SteadyFramesHold {
public:
    SteadyFramesHold() = default;
    SteadyFramesHold(const SteadyFramesHold&) = delete;
    SteadyFramesHold& operator=(const SteadyFramesHold&) = delete;
    ~SteadyFramesHold() { set(false); }

    void set(bool holding);
    bool holding() const { return holding_; }

private:
    bool holding_ = false;
};

} // namespace lumera
