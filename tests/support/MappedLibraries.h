#pragma once

// Which shared libraries this process has mapped, for the cases that check a feature loads its
// libraries only when it is used. Such a case runs its body in a fresh copy of the test
// program (LUMERA_IN_FRESH_PROCESS), where no earlier case has loaded anything.

#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <unistd.h>
#include <gtest/gtest.h>

namespace lumera::test {

// The file names of the libraries mapped now, such as "libcurl.so.4".
inline std::set<std::string> mappedLibraries() {
    std::set<std::string> names;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.rfind('/');
        if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
            names.insert(line.substr(slash + 1));
    }
    return names;
}

// Whether a library whose file name starts with `prefix` ("libcurl.so") is mapped now.
inline bool mapped(const std::string& prefix) {
    for (const std::string& name : mappedLibraries())
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

// Runs the callable given, a body, in a new process started from the test program, which runs
// only this case up to here; the body reports its failures on stderr, and returns whether it
// found none.
#define LUMERA_IN_FRESH_PROCESS(...)                                                            \
    do {                                                                                        \
        const std::string style = GTEST_FLAG_GET(death_test_style);                             \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                         \
        EXPECT_EXIT(                                                                            \
            {                                                                                   \
                const bool passed = (__VA_ARGS__)();                                            \
                std::fflush(stderr);                                                            \
                _exit(passed ? 0 : 1);                                                          \
            },                                                                                  \
            ::testing::ExitedWithCode(0), "");                                                  \
        GTEST_FLAG_SET(death_test_style, style);                                                \
    } while (false)

// A failure of a body run by LUMERA_IN_FRESH_PROCESS: said on stderr, which the case shows.
inline bool expectMapped(const std::string& prefix, bool expected, const char* when) {
    if (mapped(prefix) == expected) return true;
    std::fprintf(stderr, "%s is %s %s\n", prefix.c_str(), expected ? "not mapped" : "mapped", when);
    return false;
}

} // namespace lumera::test
