// Read aloud: the time from switching it on to the first sound sample arriving at the sound
// server (goal under 150 ms), first in a fresh process and then warm, and the time from a
// stop to the last sound heard. The server is one of the benchmark's own with a null sink,
// whose monitor is read in 10 ms pieces: figures include up to 10 ms of that reading.

#include "BenchSupport.h"
#include "Library/LibraryStore.h"
#include "reader/ReaderSession.h"
#include "support/NullSink.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <map>

using namespace lumera;
using lumera::testing::NullSink;
using lumera::testing::SinkRecorder;
using Steady = std::chrono::steady_clock;

namespace {

// Twelve sections of long sentences: the first sentence is as long as most readers meet.
Document book() {
    Document made;
    made.id = QUuid::createUuid();
    made.title = QStringLiteral("A book to hear");
    made.source.kind = Source::Kind::paste;
    const QString sentence = QStringLiteral(
        "The morning light came slowly over the stone houses of the northern town, and the "
        "river, which had risen in the night, carried branches and letters past the garden "
        "wall while the reader listened. ");
    for (int block = 0; block < 12; ++block)
        made.blocks.push_back(Block{QStringLiteral("b%1").arg(block), Block::Kind::paragraph(),
                                    {Run{sentence.repeated(30).trimmed()}}, {}, {}, {}});
    return made;
}

// Wall time for the session's timers, fired by the event loop.
class WallClock : public ReaderClock {
public:
    Date now() const override { return {700'000'000 + uptime()}; }
    double uptime() const override { return double(started.nsecsElapsed()) / 1e9; }
    TimerID schedule(double at, std::function<void()> fire) override {
        const TimerID id = ++last;
        auto* timer = new QTimer;
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, [this, id, fire = std::move(fire)] {
            cancel(id);
            fire();
        });
        timer->start(std::max(0, int((at - uptime()) * 1000)));
        timers[id] = timer;
        return id;
    }
    void cancel(TimerID id) override {
        if (const auto found = timers.find(id); found != timers.end()) {
            found->second->deleteLater();
            timers.erase(found);
        }
    }
    QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    std::map<TimerID, QTimer*> timers;
    TimerID last = 0;
};

void pump(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

// Milliseconds from `start` to the first sound the recorder heard after it; -1 for none.
double firstSoundAfter(const SinkRecorder& recorder, Steady::time_point start, int waitMs) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < waitMs) {
        for (const auto& piece : recorder.pieces())
            if (piece.at >= start && piece.peak > 64)
                return std::chrono::duration<double, std::milli>(piece.at - start).count();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    NullSink sink;
    if (!sink.running()) {
        std::printf("read aloud: no sound server: %s\n", sink.why().constData());
        return 1;
    }
    SinkRecorder recorder(sink);
    QTemporaryDir folder;
    auto settings = std::make_shared<QSettings>(folder.filePath("reader.ini"), QSettings::IniFormat);
    LibraryStore store(folder.filePath("library.sqlite"));
    const Document hearing = book();
    store.save(LibraryEntry{hearing, 0, std::nullopt, std::nullopt});
    auto clock = std::make_shared<WallClock>();
    auto entry = store.loadEntry(hearing.id);
    ReaderSession session(*entry, 300, clock, ReaderSettings(settings));
    session.setOnSave({});
    session.setPaneSize({1000, 800});
    session.goToSection(0);
    pump(300); // the recorder settles

    std::vector<double> starts;
    std::vector<double> stops;
    for (int round = 0; round < 21; ++round) {
        session.goToSection(round % 12);
        const auto start = Steady::now();
        session.readAloud().toggle();
        const double first = firstSoundAfter(recorder, start, 5000);
        if (first < 0) {
            std::printf("round %d: nothing was heard\n", round);
            return 1;
        }
        starts.push_back(first);
        pump(400);
        const auto stop = Steady::now();
        session.readAloud().toggle();
        pump(600);
        const auto last = recorder.lastSound();
        stops.push_back(last && *last > stop ? std::chrono::duration<double, std::milli>(*last - stop).count() : 0);
    }
    const double fresh = starts.front();
    std::vector<double> warm(starts.begin() + 1, starts.end());
    std::sort(warm.begin(), warm.end());
    std::sort(stops.begin(), stops.end());
    std::printf("read aloud to the first sound sample, fresh process: %.1f ms (goal under 150 ms)\n", fresh);
    std::printf("read aloud to the first sound sample, warm: median %.1f ms, worst %.1f ms of %zu "
                "(goal under 150 ms)\n",
                warm[warm.size() / 2], warm.back(), warm.size());
    std::printf("stop to the last sound heard: median %.1f ms, worst %.1f ms of %zu\n",
                stops[stops.size() / 2], stops.back(), stops.size());
    return 0;
}
