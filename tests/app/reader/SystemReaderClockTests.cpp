#include "reader/ReaderClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace lumera {
namespace {

// Runs the event loop until `done` holds or five seconds pass.
template <typename Done>
void spinClockUntil(Done done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

TEST(SystemReaderClock, TimersFireInTheOrderOfTheirInstantsNeverEarlyAndNeverInline) {
    const auto clock = ReaderClock::system();
    const double start = clock->uptime();
    // Given out of order, one cancelled, one in the past, one at a time never reached.
    const std::vector<double> offsets{0.04, 0.01, 0.03, -1.0, 0.02};
    std::vector<int> order;
    std::map<int, double> woke;
    std::vector<ReaderClock::TimerID> ids;
    for (int i = 0; i < int(offsets.size()); ++i)
        ids.push_back(clock->schedule(start + offsets[size_t(i)], [&, i] {
            order.push_back(i);
            woke[i] = clock->uptime();
        }));
    bool never = false;
    const auto far = clock->schedule(start + 3600, [&] { never = true; });
    clock->cancel(ids[2]);
    EXPECT_TRUE(order.empty()) << "a timer due now still waits for the event loop";

    spinClockUntil([&] { return order.size() == 4; });
    EXPECT_EQ(order, (std::vector<int>{3, 1, 4, 0}));
    for (const auto& [i, at] : woke)
        EXPECT_GE(at, start + offsets[size_t(i)]) << i;
    clock->cancel(far);
    clock->cancel(ids[0]); // fired already: ignored
    EXPECT_FALSE(never);
}

// The waker learns what handing a timer to the main thread costs and hands the next ones
// over that much early; the main thread still runs each at or after its instant.
TEST(SystemReaderClock, TimersHandedOverEarlyStillNeverFireBeforeTheirInstant) {
    const auto clock = ReaderClock::system();
    std::vector<std::pair<double, double>> fired; // instant, uptime when run
    std::function<void()> next = [&] {
        const double at = clock->uptime() + 0.004;
        clock->schedule(at, [&, at] {
            fired.emplace_back(at, clock->uptime());
            if (fired.size() < 40)
                next();
        });
    };
    next();
    spinClockUntil([&] { return fired.size() == 40; });
    ASSERT_EQ(fired.size(), 40u);
    for (std::size_t n = 0; n < fired.size(); ++n)
        EXPECT_GE(fired[n].second, fired[n].first) << "timer " << n;
}

TEST(SystemReaderClock, ATimerCancelledAfterItsInstantButBeforeTheLoopRunsNeverFires) {
    const auto clock = ReaderClock::system();
    bool fired = false;
    const auto id = clock->schedule(clock->uptime(), [&] { fired = true; });
    // Its instant has passed, and the waker may have handed it over already.
    const double until = clock->uptime() + 0.02;
    while (clock->uptime() < until) {
    }
    clock->cancel(id);
    bool later = false;
    clock->schedule(clock->uptime() + 0.01, [&] { later = true; });
    spinClockUntil([&] { return later; });
    EXPECT_FALSE(fired);
}

TEST(SystemReaderClock, AReaderTimerRestartedReplacesItsPendingWait) {
    const auto clock = ReaderClock::system();
    std::vector<int> fired;
    ReaderTimer timer;
    timer.start(*clock, clock->uptime() + 0.01, [&] { fired.push_back(1); });
    timer.start(*clock, clock->uptime() + 0.02, [&] { fired.push_back(2); });
    EXPECT_TRUE(timer.isPending());
    spinClockUntil([&] { return !timer.isPending(); });
    bool settled = false;
    clock->schedule(clock->uptime() + 0.03, [&] { settled = true; });
    spinClockUntil([&] { return settled; });
    EXPECT_EQ(fired, std::vector<int>{2});
}

} // namespace
} // namespace lumera
