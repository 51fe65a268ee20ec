#include "reader/ReaderClock.h"

#include "Model/Clock.h"

#include <QElapsedTimer>
#include <QTimer>
#include <cmath>
#include <map>

namespace lumera {

namespace {

class SystemReaderClock : public ReaderClock {
public:
    SystemReaderClock() { elapsed.start(); }
    ~SystemReaderClock() override {
        for (auto& [id, timer] : timers)
            delete timer;
    }

    Date now() const override { return systemNow(); }
    double uptime() const override { return double(elapsed.nsecsElapsed()) / 1e9; }

    TimerID schedule(double at, std::function<void()> fire) override {
        const TimerID id = ++last;
        auto* timer = new QTimer;
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        const double wait = std::isfinite(at) ? std::max(0.0, at - uptime()) : 0.0;
        timer->setInterval(int(std::min(std::ceil(wait * 1000.0), 2'000'000'000.0)));
        QObject::connect(timer, &QTimer::timeout, timer, [this, id, fire = std::move(fire)] {
            const auto found = timers.find(id);
            if (found == timers.end())
                return;
            found->second->deleteLater();
            timers.erase(found);
            fire();
        });
        timers[id] = timer;
        timer->start();
        return id;
    }

    void cancel(TimerID id) override {
        const auto found = timers.find(id);
        if (found == timers.end())
            return;
        found->second->stop();
        found->second->deleteLater();
        timers.erase(found);
    }

private:
    QElapsedTimer elapsed;
    TimerID last = 0;
    std::map<TimerID, QTimer*> timers;
};

} // namespace

std::shared_ptr<ReaderClock> ReaderClock::system() {
    // Kept to the end of the process: its timers must not outlive the application object.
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
