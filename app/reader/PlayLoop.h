#pragma once

#include "reader/ReaderClock.h"

namespace lumera {

// One run of the speed-read play loop: its schedule and the wait it is in. Cancelling it
// ends the loop at its next wake-up; dropping it cancels the wait.
class PlayLoop {
public:
    bool cancelled = false;
    double deadline = 0; // on the session clock's uptime
    // Seconds the loop asks to wake before a deadline: what waking has lately cost, so a
    // frame lands on its time rather than that much after it.
    double lead = 0;
    ReaderTimer timer;
};

} // namespace lumera
