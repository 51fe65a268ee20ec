#pragma once

#include "reader/ReaderClock.h"

#include <functional>
#include <optional>

namespace lumera {

// One timed script of the demonstration: a step runs after a wait and answers the wait
// before the next step, or nothing when the script is over. Cancelling (or dropping the
// script) drops its pending wait, so a cancelled script never writes again.
class HelloScript {
public:
    using Step = std::function<std::optional<int>()>;

    explicit HelloScript(ReaderClock& clock) : clock_(clock) {}

    // Replaces any running script; the first step runs after `firstWait` milliseconds, never
    // synchronously.
    void start(int firstWait, Step step);
    void cancel();
    bool isRunning() const { return timer_.isPending(); }

private:
    void after(int milliseconds);

    ReaderClock& clock_;
    ReaderTimer timer_;
    Step step_;
    unsigned generation_ = 0;
};

} // namespace lumera
