#pragma once

#include <algorithm>
#include <chrono>
#include <functional>

namespace lumera::bench {

// The best of a few rounds: the least disturbed by whatever else the machine is doing.
inline double bestSeconds(const std::function<void()>& work, int rounds = 7) {
    double best = 1e9;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

} // namespace lumera::bench
