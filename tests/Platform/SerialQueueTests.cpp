#include "Platform/SerialQueue.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <vector>

using namespace lumera;
using namespace std::chrono_literals;

// Upkeep waits behind a run of callers, however long it has waited, until `patience` of them
// have gone by; then it runs, in the order it was asked for.
TEST(SerialQueueUpkeep, WaitsForCallersUntilItsPatienceRunsOut) {
    SerialQueue queue("serial-queue-test", {std::chrono::hours(1), 3});
    std::vector<int> upkeep; // touched on the queue only
    queue.sync([] {});       // callers were busy just now
    queue.whenQuiet([&] { upkeep.push_back(1); });
    queue.whenQuiet([&] { upkeep.push_back(2); });
    const auto seen = [&] { return queue.sync([&] { return upkeep; }); };
    EXPECT_EQ(seen(), std::vector<int>{});
    EXPECT_EQ(seen(), std::vector<int>{});
    // Three callers have run since it waited: the first upkeep goes next, the second waits again.
    EXPECT_EQ(seen(), std::vector<int>{});
    EXPECT_EQ(seen(), std::vector<int>{1});
    EXPECT_EQ(seen(), (std::vector<int>{1}));
    EXPECT_EQ(seen(), (std::vector<int>{1}));
    EXPECT_EQ(seen(), (std::vector<int>{1, 2}));
}

// Once the callers pause, upkeep runs with no caller to let it through.
TEST(SerialQueueUpkeep, RunsOnceCallersPause) {
    SerialQueue queue("serial-queue-test", {50ms, 1000});
    queue.sync([] {});
    std::promise<void> ran;
    queue.whenQuiet([&] { ran.set_value(); });
    EXPECT_EQ(ran.get_future().wait_for(30s), std::future_status::ready);
}

// Upkeep still waiting when the queue stops runs before it ends, after the callers' work.
TEST(SerialQueueUpkeep, RunsWhatIsLeftAsTheQueueStops) {
    std::vector<int> order;
    {
        SerialQueue queue("serial-queue-test", {std::chrono::hours(1), 1000});
        queue.sync([] {});
        queue.whenQuiet([&] { order.push_back(2); });
        queue.async([&] { order.push_back(1); });
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}
