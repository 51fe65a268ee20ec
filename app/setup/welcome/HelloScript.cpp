#include "setup/welcome/HelloScript.h"

namespace lumera {

void HelloScript::start(int firstWait, Step step) {
    cancel();
    step_ = std::move(step);
    after(firstWait);
}

void HelloScript::cancel() {
    ++generation_;
    timer_.cancel();
    step_ = nullptr;
}

void HelloScript::after(int milliseconds) {
    // Each wait counts from the step before it, as a sleeping script would.
    timer_.start(clock_, clock_.uptime() + milliseconds / 1000.0, [this] {
        // A step may cancel or replace its own script (the tour's move shows the next pane,
        // which schedules the move after it), so it runs from a local copy.
        const unsigned run = generation_;
        Step step = std::move(step_);
        if (!step)
            return;
        const std::optional<int> next = step();
        if (run != generation_ || !next)
            return;
        step_ = std::move(step);
        after(*next);
    });
}

} // namespace lumera
