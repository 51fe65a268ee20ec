#pragma once

#include <chrono>

class QThreadPool;

namespace lumera {

// The threads for work that mostly waits: on other programs (a model request can take
// minutes), on the network or on files. The store's pool has one thread a core; a few
// requests in flight on a two-core machine would otherwise hold every one of its threads, and
// no save, load or forget could run until they answered.
namespace WaitingPool {

QThreadPool& instance();

// The threads that hand work to the store's queue and wait there for their turn, one a core,
// taking the work by its priority. They are not the global pool's: Qt's painter splits a
// large fill across those threads and waits for them, and while a long book was saved every
// one of them waited on the queue, and the window's frame with them.
QThreadPool& forStore();

// Waits for the waiting work, the store's and the global pool's, as a program does before
// its store goes and before it exits.
void waitForAll();

// Waits for the work as above, then up to `bound` for the pools' threads and the large-stack
// threads to end, to their last instruction; true when none is left. A program does this
// before it exits: a thread still ending races the exit, and the leak checker, stopping the
// world to scan it, crashes on one.
bool waitForThreadsToEnd(std::chrono::milliseconds bound);

// Made first in a program's main: its threads end as main returns, after what main made.
struct ThreadsEndWithMain {
    std::chrono::milliseconds bound{std::chrono::seconds(60)};
    ~ThreadsEndWithMain() { waitForThreadsToEnd(bound); }
};

} // namespace WaitingPool

} // namespace lumera
