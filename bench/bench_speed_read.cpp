// The speed-read stage at 600 words a minute: how far from its time each frame reaches the
// screen (goal: every one of 2,000 frames within 4 ms of the time the play loop gave it).
// A frame's time is the deadline the loop woke for; it reaches the screen when the stage's
// word view paints it. The run takes about seven minutes: it prints its progress as it goes,
// and its figures so far when stopped (a signal, or no frame for ten seconds).

#include "BenchProse.h"
#include "BenchStalls.h"
#include "Library/LibraryStore.h"
#include "aids/SpeedReadStage.h"
#include "aids/SpeedReadView.h"
#include "aids/SpeedReadWordView.h"
#include "reader/ReaderSession.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <ctime>
#include <sched.h>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

using namespace lumera;

namespace {

constexpr int frames = 2000;
constexpr int wordsAMinute = 600;
constexpr int progressEvery = 500;
constexpr qint64 stalledMs = 10000;

volatile std::sig_atomic_t stopAsked = 0;
void askStop(int) { stopAsked = 1; }

// The main thread's own use of the processor so far: a frame whose work took long on the
// wall clock but little here was pushed off the processor or waited on the disk.
struct ThreadUse {
    double cpu = 0; // seconds
    long pushedOff = 0;
    long diskFaults = 0;

    static ThreadUse now() {
        ThreadUse use;
        timespec cpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        use.cpu = double(cpu.tv_sec) + double(cpu.tv_nsec) / 1e9;
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        use.pushedOff = usage.ru_nivcsw;
        use.diskFaults = usage.ru_majflt;
        return use;
    }
};

// Since the last look: how long this process's threads waited, ready, for a processor,
// and how many ticks the machine under this one took the processor away (steal).
struct Waiting {
    double ready = 0; // seconds
    long stolen = 0;  // ticks of the clock, a hundredth of a second each

    static Waiting now() {
        Waiting total;
        QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile file(tasks.filePath(task + QStringLiteral("/schedstat")));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QList<QByteArray> fields = file.readAll().split(' ');
            if (fields.size() >= 2)
                total.ready += fields[1].toDouble() / 1e9;
        }
        QFile stat(QStringLiteral("/proc/stat"));
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray mine = "cpu" + QByteArray::number(sched_getcpu()) + ' ';
            for (const QByteArray& line : stat.readAll().split('\n'))
                if (line.startsWith(mine)) {
                    const QList<QByteArray> fields = line.simplified().split(' ');
                    if (fields.size() > 8)
                        total.stolen = fields[8].toLong();
                }
        }
        return total;
    }
};

// Notes the first paint of the word view after each new frame.
class PaintWatch : public QObject {
public:
    PaintWatch(ReaderSession& session) : session(session) {}
    std::vector<double> lateness; // seconds after the frame's time, one per frame
    // Its three parts: the loop's wake-up up to the frame it says comes, the bench's own look
    // at the new frame, then the stage's drawing up to the word view's paint.
    std::vector<double> woken;
    std::vector<double> handled;
    std::vector<double> drawn;
    std::vector<double> paintedAt; // on the steady clock, to match a stall's stacks
    // The main thread's processor time in the stage's drawing, how often it was pushed
    // off the processor and how many pages it waited for.
    std::vector<ThreadUse> drawnUse;
    ThreadUse changedUse;
    // Since the frame before: the time the threads waited to run, and ticks stolen.
    std::vector<Waiting> waited;
    Waiting lastWaiting = Waiting::now();
    std::optional<double> due;
    double movedAt = 0; // when the loop last said a frame comes, before the stage draws it
    double frameMovedAt = 0;
    double changedAt = 0;

    int unpainted = 0;
    FrameText last;

    // A frame the same as the last one needs no paint and is not timed.
    void frameComing(int token) {
        const ReadingFrame* frame = session.speedReading().frameAt(token);
        if (!session.speedReading().playing() || !frame)
            return;
        const FrameText shown(*frame, session.plan());
        if (shown == last)
            return;
        last = shown;
        if (due)
            ++unpainted;
        due = session.speedReading().playDeadline();
        frameMovedAt = movedAt;
        changedAt = session.clock().uptime();
        changedUse = ThreadUse::now();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && due) {
            const double now = session.clock().uptime();
            lateness.push_back(now - *due);
            woken.push_back(frameMovedAt - *due);
            handled.push_back(changedAt - frameMovedAt);
            drawn.push_back(now - changedAt);
            paintedAt.push_back(double(bench::MainThreadStalls::nowNs()) / 1e9);
            const ThreadUse use = ThreadUse::now();
            drawnUse.push_back({use.cpu - changedUse.cpu, use.pushedOff - changedUse.pushedOff,
                                use.diskFaults - changedUse.diskFaults});
            // Read after the frame is timed: reading the files takes a little while.
            const Waiting waiting = Waiting::now();
            waited.push_back({waiting.ready - lastWaiting.ready, waiting.stolen - lastWaiting.stolen});
            lastWaiting = waiting;
            due.reset();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    ReaderSession& session;
};

} // namespace

int main(int argc, char** argv) {
    // A line at a time: a runner that stops the program early still has what it printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::MainThreadStalls stalls;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, askStop);
    std::printf("speed-read stage at %d wpm: playing %d frames, about seven minutes\n", wordsAMinute, frames);
    QTemporaryDir folder;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.filePath("settings"));
    auto settings = std::make_shared<QSettings>(folder.filePath("settings.ini"), QSettings::IniFormat);
    LibraryStore store(folder.filePath("library.sqlite"));
    const Document document =
        bench::prose({QStringLiteral("A long read"), 5200, 80, 12, &bench::flowingWords});
    store.save(LibraryEntry{document, 0, std::nullopt, std::nullopt});
    ReaderSession session(*store.loadEntry(document.id), wordsAMinute, ReaderClock::system(),
                          ReaderSettings(settings));
    session.setPaneSize(QSizeF(900, 700));
    session.toggleStyle();

    // Connected before the views: the moment the loop says a frame comes, before the stage
    // draws it, which it does before the signal returns.
    PaintWatch watch(session);
    QObject::connect(&session.speedReading(), &SpeedReading::frameComing, &watch, [&](int token) {
        watch.movedAt = session.clock().uptime();
        watch.frameComing(token);
    });
    SpeedReadView view(session);
    view.resize(900, 700);
    view.show();
    view.stage()->words()->installEventFilter(&watch);
    app.processEvents();
    // Sections end playing: each next one is played on, as a reader pressing Space would.
    QTimer awake;
    awake.start(250);
    int resumes = 0;
    QElapsedTimer sinceFrame;
    sinceFrame.start();
    std::size_t seen = 0;
    const char* stopped = nullptr;
    while (int(watch.lateness.size()) < frames) {
        if (stopAsked) {
            stopped = "stopped by a signal";
            break;
        }
        if (watch.lateness.size() != seen) {
            seen = watch.lateness.size();
            sinceFrame.restart();
            if (seen % progressEvery == 0)
                std::printf("  %zu frames shown, %ld within 4 ms\n", seen,
                            long(std::count_if(watch.lateness.begin(), watch.lateness.end(),
                                               [](double s) { return std::abs(s) <= 0.004; })));
        } else if (sinceFrame.elapsed() > stalledMs) {
            stopped = "stalled: no frame for ten seconds";
            break;
        }
        if (!session.speedReading().playing()) {
            if (session.phase() != ReaderSession::Phase::reading || resumes > 100)
                break;
            watch.due.reset();
            ++resumes;
            session.speedReading().play();
        }
        app.processEvents(QEventLoop::WaitForMoreEvents);
    }
    session.speedReading().pause();

    if (watch.lateness.empty()) {
        std::printf("speed-read stage: no frames were shown\n");
        return 1;
    }
    // Milliseconds off, sorted, for quantiles.
    const auto sortedOff = [](const std::vector<double>& seconds) {
        std::vector<double> off(seconds.size());
        std::transform(seconds.begin(), seconds.end(), off.begin(), [](double s) { return std::abs(s) * 1000; });
        std::sort(off.begin(), off.end());
        return off;
    };
    const auto quantile = [](const std::vector<double>& off, double q) {
        return off[std::min(off.size() - 1, std::size_t(q * double(off.size())))];
    };
    const std::vector<double> off = sortedOff(watch.lateness);
    double sum = 0;
    for (double ms : off)
        sum += ms;
    const long within = std::count_if(off.begin(), off.end(), [](double ms) { return ms <= 4; });
    if (stopped)
        std::printf("  %s; the figures of the frames so far:\n", stopped);
    std::printf("speed-read stage at %d wpm: %zu frames, played on %d times after a section's end\n",
                wordsAMinute, off.size(), std::max(0, resumes - 1));
    const long early = std::count_if(watch.lateness.begin(), watch.lateness.end(), [](double s) { return s < 0; });
    std::vector<double> late;
    for (double s : watch.lateness)
        if (s >= 0)
            late.push_back(s * 1000);
    std::sort(late.begin(), late.end());
    if (!late.empty())
        std::printf("  early: %ld; late: %zu, median %.2f ms, p99 %.2f ms\n", early, late.size(),
                    quantile(late, 0.5), quantile(late, 0.99));
    std::printf("  off its time: mean %.2f ms, median %.2f ms, p99 %.2f ms, worst %.2f ms\n",
                sum / double(off.size()), quantile(off, 0.5), quantile(off, 0.99), off.back());
    for (const auto& [name, part] : {std::pair{"  wake-up to the frame coming", &watch.woken},
                                     std::pair{"  the bench's look at the frame", &watch.handled},
                                     std::pair{"  the stage's drawing", &watch.drawn}}) {
        const std::vector<double> sorted = sortedOff(*part);
        std::printf("%s: median %.2f ms, p99 %.2f ms, worst %.2f ms\n", name, quantile(sorted, 0.5),
                    quantile(sorted, 0.99), sorted.back());
    }
    // Where the worst frames' time went: a late wake-up is the scheduler's, a slow drawing is
    // the frame's own work.
    std::vector<std::size_t> worst(watch.lateness.size());
    for (std::size_t i = 0; i < worst.size(); ++i)
        worst[i] = i;
    std::sort(worst.begin(), worst.end(),
              [&](std::size_t a, std::size_t b) { return std::abs(watch.lateness[a]) > std::abs(watch.lateness[b]); });
    worst.resize(std::min<std::size_t>(worst.size(), 8));
    std::printf("  worst frames (off = wake-up + bench + drawing, ms):\n");
    for (const std::size_t i : worst)
        std::printf("    frame %zu: %.2f = %.2f + %.2f + %.2f (drawing: on the processor %.2f ms, pushed off %ld "
                    "times, %ld pages from disk; since the last frame: ready but waiting %.2f ms, %ld ticks "
                    "stolen; painted at %.6f s)\n",
                    i, watch.lateness[i] * 1000, watch.woken[i] * 1000, watch.handled[i] * 1000,
                    watch.drawn[i] * 1000, watch.drawnUse[i].cpu * 1000, watch.drawnUse[i].pushedOff,
                    watch.drawnUse[i].diskFaults, watch.waited[i].ready * 1000, watch.waited[i].stolen,
                    watch.paintedAt[i]);
    std::printf("  within 4 ms: %ld of %zu (goal: all); replaced before painting: %d\n", within, off.size(),
                watch.unpainted);
    return stopped ? 1 : 0;
}
