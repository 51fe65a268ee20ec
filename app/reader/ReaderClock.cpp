#include "reader/ReaderClock.h"

#include "Model/Clock.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdint>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace lumera {

namespace {

using Steady = std::chrono::steady_clock;

// The most a timer is handed to the main thread ahead of its instant, which the main thread
// then spends waiting; a handoff slower than `stalledHandoff` is a stall, not its cost.
constexpr Steady::duration mostHandoff = std::chrono::microseconds(2000);
constexpr Steady::duration stalledHandoff = std::chrono::microseconds(5000);

// Asks that the calling thread run in short slices: the scheduler then runs it soon after it
// wakes, ahead of busy threads on their default slices. Any thread may ask, without rights;
// its niceness stays as it was, and a kernel that knows no such slices ignores the ask.
void askShortSlices() {
    // The kernel's sched_attr, which the C library does not declare.
    struct {
        std::uint32_t size;
        std::uint32_t sched_policy;
        std::uint64_t sched_flags;
        std::int32_t sched_nice;
        std::uint32_t sched_priority;
        std::uint64_t sched_runtime;
        std::uint64_t sched_deadline;
        std::uint64_t sched_period;
    } attributes{};
    attributes.size = sizeof(attributes);
    attributes.sched_policy = SCHED_OTHER;
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)));
    if (errno != 0)
        return;
    attributes.sched_nice = nice;
    attributes.sched_runtime = 500'000; // nanoseconds
    // Threads it starts later keep the usual slices: they do the heavy work.
    constexpr std::uint64_t resetOnFork = 0x01;
    attributes.sched_flags = resetOnFork;
    (void)syscall(SYS_sched_setattr, 0, &attributes, 0U);
}

// Sleeps on the monotonic clock to each timer's instant and then hands the timer to the
// main thread. The event loop's own timers round every wait up to a whole millisecond, and
// its tick lands up to two of them late: too coarse for speed-read frames, which must
// reach the screen within a few milliseconds of their time. The handing over itself takes
// time, more on a busy machine, so the waker hands each timer over that much before its
// instant, and the main thread waits out what is left.
class ReaderWaker {
public:
    using Due = std::function<void(ReaderClock::TimerID)>;

    explicit ReaderWaker(Due due) : due_(std::move(due)) {}

    void add(Steady::time_point at, ReaderClock::TimerID id) {
        const std::lock_guard held(lock_);
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
        const bool first = waiting_.empty() || at < waiting_.begin()->first;
        waiting_.emplace(at, id);
        if (first)
            wake_.notify_one();
    }

    // How long before its instant a timer is handed over.
    void setHandoff(Steady::duration handoff) {
        const std::lock_guard held(lock_);
        handoff_ = handoff;
    }

    void remove(ReaderClock::TimerID id) {
        const std::lock_guard held(lock_);
        for (auto it = waiting_.begin(); it != waiting_.end(); ++it)
            if (it->second == id) {
                waiting_.erase(it);
                return;
            }
    }

private:
    void run() {
        // The kernel may otherwise let a sleep run on by its default slack of 50 µs.
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        askShortSlices();
        std::unique_lock held(lock_);
        for (;;) {
            if (waiting_.empty()) {
                wake_.wait(held);
                continue;
            }
            const Steady::time_point next = waiting_.begin()->first - handoff_;
            if (Steady::now() < next) {
                wake_.wait_until(held, next);
                continue;
            }
            const ReaderClock::TimerID id = waiting_.begin()->second;
            waiting_.erase(waiting_.begin());
            due_(id);
        }
    }

    Due due_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::multimap<Steady::time_point, ReaderClock::TimerID> waiting_;
    Steady::duration handoff_{};
    std::thread thread_; // runs for the life of the process, as the clock does
};

class SystemReaderClock : public ReaderClock {
public:
    SystemReaderClock()
        : waker([this](TimerID id) {
              const Steady::time_point handed = Steady::now();
              QMetaObject::invokeMethod(&receiver, [this, id, handed] { fired(id, handed); }, Qt::QueuedConnection);
          }) {
        // The main thread takes the timers: it too must run soon after it is woken.
        askShortSlices();
    }

    Date now() const override { return systemNow(); }
    double uptime() const override {
        return std::chrono::duration<double>(Steady::now() - start).count();
    }

    TimerID schedule(double at, std::function<void()> fire) override {
        const TimerID id = ++last;
        // Within a year of the start: further is never, and a wait that long cannot overflow.
        const double clamped = std::isfinite(at) ? std::clamp(at, 0.0, 3.2e7) : 0.0;
        const Steady::time_point instant =
            start + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(clamped));
        pending.emplace(id, Pending{instant, std::move(fire)});
        waker.add(instant, id);
        return id;
    }

    void cancel(TimerID id) override {
        if (pending.erase(id) > 0)
            waker.remove(id);
    }

private:
    // On the main thread: a timer cancelled after its instant came is dropped here. One
    // handed over early waits out the rest of its time here: never more than the handoff.
    void fired(TimerID id, Steady::time_point handed) {
        const Steady::time_point arrived = Steady::now();
        learnHandoff(arrived - handed);
        const auto found = pending.find(id);
        if (found == pending.end())
            return;
        const Steady::time_point instant = found->second.instant;
        std::function<void()> fire = std::move(found->second.fire);
        pending.erase(found);
        while (Steady::now() < instant) {
        }
        fire();
    }

    // The handoff follows what handing over lately cost, a little more, so that most timers
    // arrive before their instant; a stall longer than the most is not learned from.
    void learnHandoff(Steady::duration took) {
        if (took < Steady::duration::zero() || took > stalledHandoff)
            return;
        const double seconds = std::chrono::duration<double>(took).count();
        handoffSeconds = std::max(0.9 * handoffSeconds, 0.8 * handoffSeconds + 0.2 * 1.5 * seconds);
        const auto handoff = std::min(mostHandoff, std::chrono::duration_cast<Steady::duration>(
                                                      std::chrono::duration<double>(handoffSeconds)));
        waker.setHandoff(handoff);
    }

    struct Pending {
        Steady::time_point instant;
        std::function<void()> fire;
    };

    const Steady::time_point start = Steady::now();
    QObject receiver; // lives on the thread that made the clock: the main thread
    TimerID last = 0;
    std::map<TimerID, Pending> pending; // main thread only
    double handoffSeconds = 0;         // main thread only
    ReaderWaker waker;
};

} // namespace

std::shared_ptr<ReaderClock> ReaderClock::system() {
    // Kept to the end of the process: its waker thread and timers must outlive every session.
    static const std::shared_ptr<ReaderClock> shared(new SystemReaderClock, [](ReaderClock*) {});
    return shared;
}

void ReaderTimer::start(ReaderClock& clock, double at, std::function<void()> fire) {
    cancel();
    clock_ = &clock;
    id_ = clock.schedule(at, [this, fire = std::move(fire)] {
        clock_ = nullptr;
        fire();
    });
}

void ReaderTimer::cancel() {
    if (clock_)
        clock_->cancel(id_);
    clock_ = nullptr;
}

} // namespace lumera
