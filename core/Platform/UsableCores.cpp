/*
 * Counts the cores the scheduler allows the calling thread, falling back to the hardware's count
 * and never answering below one.
 */
#include "Platform/UsableCores.h"

#include <algorithm>
#include <sched.h>
#include <thread>

namespace lumera {

int usableCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return std::max(1, CPU_COUNT(&allowed));
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace lumera
