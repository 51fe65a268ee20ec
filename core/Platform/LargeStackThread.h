#pragma once

#include <cstddef>
#include <functional>

namespace lumera {

// A thread of its own with a chosen stack size, for work that recurses deeply (parsers and
// their walkers). std::thread cannot set a stack size, so this goes through pthreads.
namespace LargeStackThread {

inline constexpr std::size_t importStack = 8 * 1024 * 1024;

// Starts `work` on a new detached thread with the given stack; returns at once. When no
// thread can be made, `work` runs on the calling thread before this returns.
void start(std::function<void()> work, std::size_t stackBytes = importStack);

} // namespace LargeStackThread

} // namespace lumera
