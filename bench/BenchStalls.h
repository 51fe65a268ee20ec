#pragma once

// Where the main thread spends a long stretch without returning to its event loop. Set
// LUMERA_BENCH_STALLS to a number of milliseconds: each time the main thread stays awake
// that long, a watcher thread interrupts it every few milliseconds while it stays so and
// prints its stack to stderr, with the time on the monotonic clock. The addresses print
// against their library's load address; `addr2line -Cfe FILE OFFSET` names them.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace lumera::bench {

class MainThreadStalls {
public:
    // Starts watching when the variable names a threshold; otherwise does nothing.
    MainThreadStalls() {
        const char* asked = std::getenv("LUMERA_BENCH_STALLS");
        if (!asked || std::atof(asked) <= 0)
            return;
        thresholdNs = std::int64_t(std::atof(asked) * 1e6);
        mainThread = pthread_self();
        // backtrace() loads the unwinder on its first call: not inside a signal handler.
        void* warm[4];
        (void)backtrace(warm, 4);
        struct sigaction action {};
        action.sa_handler = &MainThreadStalls::printStack;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(SIGPROF, &action, nullptr);
        auto* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [] { awakeSince.store(nowNs()); });
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] { awakeSince.store(0); });
        std::fprintf(stderr, "stalls: main thread stacks after %.1f ms awake\n", double(thresholdNs) / 1e6);
        watcher = std::thread([this] { watch(); });
    }
    ~MainThreadStalls() {
        stop = true;
        if (watcher.joinable())
            watcher.join();
    }

    static std::int64_t nowNs() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

private:
    void watch() {
        std::int64_t sampled = 0; // the stretch last sampled, by its start
        std::int64_t lastSample = 0;
        while (!stop) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            const std::int64_t since = awakeSince.load();
            const std::int64_t now = nowNs();
            if (since == 0 || now - since < thresholdNs)
                continue;
            // Every 3 ms while the stretch lasts.
            if (since == sampled && now - lastSample < 3'000'000)
                continue;
            sampled = since;
            lastSample = now;
            pthread_kill(mainThread, SIGPROF);
        }
    }

    static void printStack(int) {
        void* frames[64];
        const int n = backtrace(frames, 64);
        char line[96];
        const std::int64_t since = awakeSince.load();
        const std::int64_t now = nowNs();
        const int length = std::snprintf(line, sizeof line, "stall at %.6f s, awake %.2f ms:\n", double(now) / 1e9,
                                         since ? double(now - since) / 1e6 : 0.0);
        (void)!write(2, line, std::size_t(length));
        backtrace_symbols_fd(frames, n, 2);
    }

    static inline std::atomic<std::int64_t> awakeSince{0};
    std::int64_t thresholdNs = 0;
    pthread_t mainThread{};
    std::atomic<bool> stop{false};
    std::thread watcher;
};

} // namespace lumera::bench
