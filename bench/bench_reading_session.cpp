// The reading session: opening a 100,000-word stored document to its first laid-out
// section (goal under 150 ms), moving to the next section (goal under 16 ms), and the cost
// of one tick of the speed-read play loop.

#include "BenchProse.h"
#include "Library/LibraryStore.h"
#include "reader/ReaderSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

using namespace lumera;

namespace {

// Time that moves only when the benchmark lets the next timer fire.
class SteppedClock : public ReaderClock {
public:
    double elapsed = 0;
    Date now() const override { return {700'000'000 + elapsed}; }
    double uptime() const override { return elapsed; }
    TimerID schedule(double at, std::function<void()> fire) override {
        timers[++last] = {at, std::move(fire)};
        return last;
    }
    void cancel(TimerID id) override { timers.erase(id); }
    bool fireNext() {
        auto next = timers.begin();
        for (auto it = timers.begin(); it != timers.end(); ++it)
            if (it->second.first < next->second.first)
                next = it;
        if (next == timers.end())
            return false;
        elapsed = std::max(elapsed, next->second.first);
        auto fire = std::move(next->second.second);
        timers.erase(next);
        fire();
        return true;
    }

private:
    std::map<TimerID, std::pair<double, std::function<void()>>> timers;
    TimerID last = 0;
};

double milliseconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir folder;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    auto settings = std::make_shared<QSettings>(folder.filePath("reader.ini"), QSettings::IniFormat);

    LibraryStore store(folder.filePath("library.sqlite"));
    const Document book =
        bench::prose({QStringLiteral("A long book"), 100'000, 120, 14, &bench::flowingWords});
    store.save(LibraryEntry{book, 0, std::nullopt, std::nullopt});
    auto clock = std::make_shared<SteppedClock>();

    // Opening: the stored entry read back, its plan built, the first section laid out.
    double open = 1e9;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        auto entry = store.loadEntry(book.id);
        ReaderSession session(*entry, 300, clock, ReaderSettings(settings));
        session.setPaneSize({1000, 800});
        session.goToSection(0);
        open = std::min(open, milliseconds(timer));
        session.setOnSave({});
    }
    std::printf("open a 100,000-word stored document to its first laid-out section: %.1f ms "
                "(goal under 150 ms)\n", open);

    // Moving on: the next section, laid out ahead while the reader read this one.
    {
        auto entry = store.loadEntry(book.id);
        ReaderSession session(*entry, 300, clock, ReaderSettings(settings));
        session.setPaneSize({1000, 800});
        session.goToSection(0);
        double ahead = 1e9;
        double cold = 1e9;
        const int sections = int(session.plan().sections.size());
        for (int step = 0; step < 10 && step + 1 < sections; ++step) {
            const int next = step + 1;
            // Reading the section gives the background layout of its neighbour time to land.
            QElapsedTimer reading;
            reading.start();
            while (reading.elapsed() < 150)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QElapsedTimer timer;
            timer.start();
            session.nextSection();
            ahead = std::min(ahead, milliseconds(timer));
            if (!session.layout() || session.layout()->section != next)
                std::printf("section %d was not shown at once\n", next);
        }
        // Jumps into the far half, where nothing was laid out; without the event loop the
        // neighbours asked for in the background never land, so the step lays out its section.
        double coldTotal = 0;
        int coldSteps = 0;
        for (int far = sections / 2; far + 1 < sections && coldSteps < 10; far += 3, ++coldSteps) {
            session.goToSection(far);
            QElapsedTimer timer;
            timer.start();
            session.nextSection();
            const double spent = milliseconds(timer);
            if (!session.layout() || session.layout()->section != far + 1)
                std::printf("section %d was not laid out on the spot\n", far + 1);
            cold = std::min(cold, spent);
            coldTotal += spent;
        }
        std::printf("next section, laid out ahead: %.2f ms (goal under 16 ms)\n", ahead);
        std::printf("next section, laid out on the spot: %.2f ms best, %.2f ms mean of %d "
                    "(goal under 16 ms)\n", cold, coldTotal / std::max(coldSteps, 1), coldSteps);
        session.setOnSave({});
    }

    // The play loop: the work of each frame between two waits.
    {
        settings->setValue("readingAid", "speed");
        auto entry = store.loadEntry(book.id);
        ReaderSession session(*entry, 900, clock, ReaderSettings(settings));
        session.speedReading().play();
        const int frames = 20'000;
        QElapsedTimer timer;
        timer.start();
        int fired = 0;
        while (fired < frames && clock->fireNext())
            ++fired;
        const double perTick = milliseconds(timer) * 1000.0 / std::max(fired, 1);
        std::printf("play loop: %d frames, %.2f us a tick\n", fired, perTick);
        session.speedReading().pause();
        session.setOnSave({});
    }
    return 0;
}
