#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

namespace lumera {

// A thread of its own with a chosen stack size, for work that recurses deeply (parsers and
// their walkers) or that outlives its starter (an agent's call). std::thread cannot set a
// stack size, so this goes through pthreads. Every such thread is counted, so a program can
// wait for them before it exits; an ended one is joined by the next start or wait.
namespace LargeStackThread {

inline constexpr std::size_t importStack = 8 * 1024 * 1024;

// Starts `work` on a new thread with the given stack; returns at once. When no
// thread can be made, `work` runs on the calling thread before this returns.
void start(std::function<void()> work, std::size_t stackBytes = importStack);
// The same, but false when no thread can be made, and `work` then never runs.
bool tryStart(std::function<void()> work, std::size_t stackBytes = importStack);

// Waits up to `bound` for every thread started here to end, and joins those that did; true
// when none runs. A program calls it before it exits: a thread still running then races the
// exit's own teardown (the leak checker stops the world to scan it). A read stuck for good is
// left to the exit.
bool waitForAll(std::chrono::milliseconds bound);

} // namespace LargeStackThread

} // namespace lumera
