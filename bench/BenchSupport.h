#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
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

// A small deterministic generator, so that every run times the same text.
struct Sequence {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    int below(int bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return int((state >> 33) % std::uint64_t(bound));
    }
};

// The process's resident memory in kilobytes, -1 where the system does not say.
inline long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

} // namespace lumera::bench
