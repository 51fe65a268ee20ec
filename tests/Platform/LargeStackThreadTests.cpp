#include "Platform/LargeStackThread.h"

#include <future>
#include <gtest/gtest.h>
#include <pthread.h>
#include <thread>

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
