#pragma once

class QThreadPool;

namespace lumera {

// The threads for work that mostly waits: on other programs (a model request can take
// minutes), on the network or on files. The global pool has one thread a core and runs the
// store's queue; a few requests in flight on a two-core machine would otherwise hold every
// one of its threads, and no save, load or forget could run until they answered.
namespace WaitingPool {

QThreadPool& instance();

// Waits for the waiting work and the global pool's, as a program does before its store goes
// and before it exits.
void waitForAll();

} // namespace WaitingPool

} // namespace lumera
