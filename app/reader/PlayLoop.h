#pragma once

#include "reader/ReaderClock.h"

namespace lumera {

// One run of the speed-read play loop: its schedule and the wait it is in. Cancelling it
// ends the loop at its next wake-up; dropping it cancels the wait.
class PlayLoop {
public:
    bool cancelled = false;
    double deadline = 0; // on the session clock's uptime
    ReaderTimer timer;
};

} // namespace lumera
