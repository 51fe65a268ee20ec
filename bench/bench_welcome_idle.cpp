// The welcome as a reader first meets it, timed from outside: the program as scripts/start
// builds it, started with no arguments in a home of its own with nothing in it (a first start,
// so its setup shows the welcome, whose demonstration tours its panes by itself, over and
// over). Once its opening has played, the CPU time of all its threads is read from the
// kernel (/proc/PID/stat) over windows of 20 s while the tour plays, and the X server's damage
// reports tell that the screen keeps changing. Goal: under 3 % of one core in each window.
// Then a pane is picked with its number key, which ends the tour: once that pane's play is
// over, the same CPU time per 20 s with nothing moving. Goal: under 50 ms.
//   bench_welcome_idle [WINDOWS] [SECONDS]   how many windows of the tour, how long each

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
// Last: it brings in Xlib, whose macros would rename what Qt headers after it declare.
#include "BenchOutside.h"

using namespace lumera;
using namespace lumera::bench;

namespace {

// What the screen did while the program was timed.
struct Watched {
    double cpuMs = -1;
    double seconds = 0;
    int drawings = 0;      // damage reports, each after the last was taken away
    double longestStill = 0; // seconds without a drawing
};

// Watches the screen for `seconds`, the program's CPU time read at either end.
Watched watchFor(ScreenWatch& screen, const Started& process, double seconds) {
    Watched watched;
    const double from = process.ms();
    const double before = process.cpuMs();
    double lastDrawn = from;
    while (process.ms() - from < seconds * 1000 && process.running()) {
        const int left = int(seconds * 1000 - (process.ms() - from));
        if (screen.waitForDrawing(std::max(1, std::min(left, 250)))) {
            ++watched.drawings;
            watched.longestStill = std::max(watched.longestStill, (process.ms() - lastDrawn) / 1000);
            lastDrawn = process.ms();
        }
    }
    const double after = process.cpuMs();
    watched.seconds = (process.ms() - from) / 1000;
    watched.longestStill = std::max(watched.longestStill, (process.ms() - lastDrawn) / 1000);
    if (before >= 0 && after >= 0) watched.cpuMs = after - before;
    return watched;
}

double share(const Watched& watched) { return watched.cpuMs / (watched.seconds * 1000) * 100; }

} // namespace

int main(int argc, char** argv) {
    const QString watching = watchApart();
    QCoreApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int windows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
    const double seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    ScreenWatch screen;
    if (!screen.reached()) return 1;
    const QString program = QStringLiteral(LUMERA_APP_PATH);
    QTemporaryDir scratch;
    const ReaderHome home = readerHome(scratch.filePath(QStringLiteral("first")), false);
    std::printf("how: the program as a reader starts it (%s, no arguments, no benchmark hooks) in a home with "
                "nothing in it, so its first start shows the welcome, on %d cores; its CPU time from "
                "/proc/PID/stat over %d windows of %.0f s while the tour plays, its drawings counted from the X "
                "server's damage reports; %s\n",
                qPrintable(program), coresGiven(), windows, seconds, qPrintable(watching));
    while (screen.waitForDrawing(300)) {}
    Started process(program, {}, home.environment, home.home + QStringLiteral("/errors.txt"));
    // The window, then its opening: the name, the tabs, the first pane and Begin, in 3.2 s.
    while (process.running() && process.ms() < 30000 && screen.placeOf(process.pid())[2] == 0) ::usleep(20000);
    if (!process.running() || screen.placeOf(process.pid())[2] == 0) {
        std::printf("the program showed no window in 30 s\n");
        return 1;
    }
    const double shownAt = process.ms();
    watchFor(screen, process, 5);
    const double opened = process.cpuMs();
    std::printf("window shown %.0f ms after exec; %.0f ms of CPU time when its opening had played\n", shownAt, opened);

    double worst = 0, cpu = 0, span = 0;
    for (int window = 0; window < windows; ++window) {
        const double from = (process.ms() - shownAt) / 1000;
        const Watched watched = watchFor(screen, process, seconds);
        if (watched.cpuMs < 0) {
            std::printf("the program ended during the tour\n");
            return 1;
        }
        worst = std::max(worst, share(watched));
        cpu += watched.cpuMs;
        span += watched.seconds;
        std::printf("  tour from %5.1f s: %6.0f ms of CPU time in %.1f s, %.2f %% of one core; %d drawings, the "
                    "screen still at most %.1f s\n",
                    from, watched.cpuMs, watched.seconds, share(watched), watched.drawings, watched.longestStill);
    }
    keepGrab(screen.grab(), QStringLiteral("welcome-tour"));
    std::printf("welcome tour playing: %.0f ms of CPU time per 20 s over %.0f s; the worst %.0f s window %.2f %% of "
                "one core (goal under 3 %%)\n",
                cpu / span * 20, span, seconds, worst);

    // Picked by hand, the tour ends: the send pane plays once, then nothing moves.
    screen.press(process.pid(), XK_1);
    watchFor(screen, process, 8);
    const Watched still = watchFor(screen, process, seconds);
    keepGrab(screen.grab(), QStringLiteral("welcome-picked"));
    std::printf("welcome at rest once a pane was picked: %.1f ms of CPU time per 20 s, %d drawings (goal under 50 ms)\n",
                still.cpuMs / still.seconds * 20, still.drawings);
    const Finished finished = process.end();
    std::printf("peak memory %.1f MB\n", finished.peakMB);
    return 0;
}
