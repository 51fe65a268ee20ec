#include "Platform/LargeStackThread.h"
#include "Platform/WaitingPool.h"

#include <QFileInfo>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

using namespace lumera;

TEST(LargeStackThreadTests, WorkRunsOnItsOwnThreadWithTheStackAsked) {
    std::promise<std::pair<std::thread::id, std::size_t>> seen;
    LargeStackThread::start([&seen] {
        pthread_attr_t attributes;
        std::size_t stack = 0;
        if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
            pthread_attr_getstacksize(&attributes, &stack);
            pthread_attr_destroy(&attributes);
        }
        seen.set_value({std::this_thread::get_id(), stack});
    });
    const auto [thread, stack] = seen.get_future().get();
    EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_GE(stack, LargeStackThread::importStack);
}

namespace {

// A thread-local value that takes a while to go: it goes as its thread exits, after the work
// has told that it ended.
struct SlowToGo {
    ~SlowToGo() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }
    void touch() {}
};

bool listed(pid_t thread) {
    return QFileInfo::exists(QStringLiteral("/proc/self/task/") + QString::number(thread));
}

} // namespace

// Waited for, a thread has exited to its last instruction, its thread-local values gone, so
// that the program's exit may begin: a large-stack thread, and a pool's, although Qt's tell
// they are done before they exit.
TEST(LargeStackThreadTests, AWaitEndsWithTheThreadsGone) {
    using Work = std::function<void()>;
    struct Case {
        const char* name;
        std::function<void(Work)> start;
        std::function<bool()> wait;
    };
    const auto untilEnded = [] { return WaitingPool::waitForThreadsToEnd(std::chrono::seconds(10)); };
    const Case cases[] = {
        {"a large-stack thread", [](Work work) { LargeStackThread::start(std::move(work)); },
         [] { return LargeStackThread::waitForAll(std::chrono::seconds(10)); }},
        {"the global pool", [](Work work) { QThreadPool::globalInstance()->start(std::move(work)); },
         untilEnded},
        {"the waiting pool", [](Work work) { WaitingPool::instance().start(std::move(work)); },
         untilEnded},
        {"the store's pool", [](Work work) { WaitingPool::forStore().start(std::move(work)); },
         untilEnded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<pid_t> worked = 0;
        c.start([&worked] {
            thread_local SlowToGo value;
            value.touch();
            worked = ::gettid();
        });
        ASSERT_TRUE(c.wait());
        ASSERT_NE(worked, 0);
        EXPECT_FALSE(listed(worked));
    }
}
