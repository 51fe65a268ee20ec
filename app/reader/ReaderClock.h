#pragma once

#include "Model/Date.h"

#include <functional>
#include <memory>

namespace lumera {

// The reading session's one source of time: the wall clock for what is stored, a monotonic
// clock for its own waits, and one-shot timers on that monotonic clock. Tests replace it so
// that the play loop, the settle and the reading-time ticks run on simulated time.
class ReaderClock {
public:
    using TimerID = unsigned long long;

    virtual ~ReaderClock() = default;

    virtual Date now() const = 0;
    // Seconds on a clock that never goes back.
    virtual double uptime() const = 0;
    // Runs `fire` once on the main thread when uptime() reaches `at`; never synchronously.
    virtual TimerID schedule(double at, std::function<void()> fire) = 0;
    // A cancelled or already fired timer is ignored.
    virtual void cancel(TimerID id) = 0;

    // The system clocks. Its timers wake on the monotonic clock itself, not on the event
    // loop's millisecond ticks, and then run on the thread that first asked for the clock.
    static std::shared_ptr<ReaderClock> system();
};

// A pending timer of the session, cancelled when replaced or dropped.
class ReaderTimer {
public:
    ReaderTimer() = default;
    ReaderTimer(const ReaderTimer&) = delete;
    ReaderTimer& operator=(const ReaderTimer&) = delete;
    ~ReaderTimer() { cancel(); }

    void start(ReaderClock& clock, double at, std::function<void()> fire);
    void cancel();
    // Forgets the timer without cancelling it.
    void release() { clock_ = nullptr; }
    bool isPending() const { return clock_ != nullptr; }

private:
    ReaderClock* clock_ = nullptr;
    ReaderClock::TimerID id_ = 0;
};

} // namespace lumera
