#include "reader/ReaderClock.h"

#include "Model/Clock.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <sys/prctl.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace lumera {

namespace {

using Steady = std::chrono::steady_clock;

// Sleeps on the monotonic clock to each timer's instant and then hands the timer to the
// main thread. The event loop's own timers round every wait up to a whole millisecond, and
// its tick lands up to two of them late: too coarse for speed-read frames, which must
// reach the screen within a few milliseconds of their time.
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
        std::unique_lock held(lock_);
        for (;;) {
            if (waiting_.empty()) {
                wake_.wait(held);
                continue;
            }
            const Steady::time_point next = waiting_.begin()->first;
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
    std::thread thread_; // runs for the life of the process, as the clock does
};

class SystemReaderClock : public ReaderClock {
public:
    SystemReaderClock()
        : waker([this](TimerID id) {
              QMetaObject::invokeMethod(&receiver, [this, id] { fired(id); }, Qt::QueuedConnection);
          }) {}

    Date now() const override { return systemNow(); }
    double uptime() const override {
        return std::chrono::duration<double>(Steady::now() - start).count();
    }

    TimerID schedule(double at, std::function<void()> fire) override {
        const TimerID id = ++last;
        pending.emplace(id, std::move(fire));
        // Within a year of the start: further is never, and a wait that long cannot overflow.
        const double clamped = std::isfinite(at) ? std::clamp(at, 0.0, 3.2e7) : 0.0;
        waker.add(start + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(clamped)),
                  id);
        return id;
    }

    void cancel(TimerID id) override {
        if (pending.erase(id) > 0)
            waker.remove(id);
    }

private:
    // On the main thread: a timer cancelled after its instant came is dropped here.
    void fired(TimerID id) {
        const auto found = pending.find(id);
        if (found == pending.end())
            return;
        std::function<void()> fire = std::move(found->second);
        pending.erase(found);
        fire();
    }

    const Steady::time_point start = Steady::now();
    QObject receiver; // lives on the thread that made the clock: the main thread
    TimerID last = 0;
    std::map<TimerID, std::function<void()>> pending; // main thread only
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
