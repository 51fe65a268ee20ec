#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Platform/FreedMemory.h"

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

// The middle of the figures (the upper middle of an even count); 0 for none.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A small deterministic generator, so that every run times the same text.
struct Sequence {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    int below(int bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return int((state >> 33) % std::uint64_t(bound));
    }
};

// One memory figure of this process from /proc/self/status ("VmRSS:", "VmHWM:"), in
// kilobytes; -1 where the system does not say.
inline long statusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    return -1;
}

// The process's resident memory in kilobytes, -1 where the system does not say.
inline long residentKilobytes() {
    return statusKilobytes("VmRSS:");
}

// What `work` takes of memory, in kilobytes above what the process held before it.
struct Memory {
    long peak = -1; // the most resident at once while it ran
    long held = -1; // still resident when it returned: what it kept
};

// Runs `work` in a forked child, with the peak counter reset at the child's start, so that
// neither the parent's earlier peaks nor another measurement's leftovers count. Work that
// keeps its result (in a variable it captured) shows it as `held`.
inline Memory memoryOf(const std::function<void()>& work) {
    int ends[2];
    if (::pipe(ends) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        // Memory the parent freed but still held is given back first, so that giving it
        // back after the work does not read as memory the work returned.
        FreedMemory::giveBack();
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from here
        const long before = residentKilobytes();
        work();
        const long peak = statusKilobytes("VmHWM:") - before;
        FreedMemory::giveBack();
        const Memory used{peak, residentKilobytes() - before};
        [[maybe_unused]] auto written = ::write(ends[1], &used, sizeof used);
        ::_exit(0);
    }
    ::close(ends[1]);
    Memory used;
    if (child < 0 || ::read(ends[0], &used, sizeof used) != sizeof used) used = {};
    ::close(ends[0]);
    if (child > 0) ::waitpid(child, nullptr, 0);
    return used;
}

inline double megabytes(long kilobytes) {
    return double(kilobytes) / 1024.0;
}

} // namespace lumera::bench
