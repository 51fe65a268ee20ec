// Starting the program as a reader starts it on a library of real documents, timed from
// outside: the program as scripts/start builds it, on a home of its own whose library was put
// in place beforehand, from its exec to its window with text on the screen and to the
// library's list painted (the project page, right of the sidebar, showing many more lines of
// text than over an empty library). CPU time is the kernel's for the process when the list shows; peak memory
// is its high-water mark then (from /proc) and over the whole run (from wait4). The titles and
// passages are runs of words of the licences and documentation the system's packages install.
// On 10,000 documents: a cold start (the library's file dropped from the system's cache
// first) and warm starts. Goals: first window under 1 s warm, under 250 MB. On 100,000:
// warm starts to the list painted. Goals: under 1.5 s, peak under 350 MB.
//   bench_app_start [STARTS]   runs the starts (5 warm ones each unless told) and prints the figures

#include "BenchRealText.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
// Last: it brings in Xlib, whose macros would rename what Qt headers after it declare.
#include "BenchOutside.h"

using namespace lumera;
using namespace lumera::bench;

namespace {

constexpr int documents = 10000;
constexpr int largeDocuments = 100000;
constexpr int defaultStarts = 5;
constexpr double limitMs = 120000;
// The project page's list shows at least this many lines of text more in the window's main
// area than it holds over an empty library.
constexpr int listedExtraLines = 8;
// The list's titles count once drawn this dark (their channels' sum), not while fading in.
constexpr int inked = 200;
// Once the list shows, what the start sets going settles this long before the program ends.
constexpr int settleMs = 1000;

// Asks the system to forget the cached pages of a file (clean pages only; no rights needed).
void dropCached(const QString& path) {
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (file < 0) return;
    ::fdatasync(file);
    ::posix_fadvise(file, 0, 0, POSIX_FADV_DONTNEED);
    ::close(file);
}

// Where the window's main area, right of its sidebar, surely begins.
int mainLeft(const std::array<int, 4>& place) {
    return place[0] + place[2] * 3 / 10;
}

struct Start {
    double window = -1; // ms to the window's first lines of text
    double listed = -1; // ms to the library's list painted
    double cpu = -1;    // ms of CPU time by then
    double peakMB = -1; // the high-water mark by then
    int lines = 0;      // lines of text once settled
    Finished finished;
};

// One start on `home`, watched until the screen shows `bare` + listedExtraLines lines of text
// (with `bare` 0, until it settles with its window's text).
Start starts(ScreenWatch& screen, const QString& program, const ReaderHome& home, int bare) {
    while (screen.waitForDrawing(300)) {}
    Started process(program, {}, home.environment, home.home + QStringLiteral("/errors.txt"));
    Start start;
    while (process.ms() < limitMs && process.running()) {
        const bool drawn = screen.waitForDrawing(bare > 0 ? 200 : 1500);
        const double now = process.ms();
        if (!drawn && bare == 0 && start.window >= 0) break; // the empty library's window settled
        const Grab grab = screen.grab();
        if (textOn(grab).lines >= 3 && start.window < 0) start.window = now;
        const std::array<int, 4> place = screen.placeOf(process.pid());
        const TextOnScreen listed = textOn(grab, mainLeft(place), place[0] + place[2], inked);
        if (bare > 0 && listed.lines >= bare + listedExtraLines) {
            keepGrab(grab, QFileInfo(home.home).fileName());
            start.listed = now;
            start.cpu = process.cpuMs();
            start.peakMB = double(process.statusKilobytes("VmHWM:")) / 1024.0;
            break;
        }
    }
    ::usleep(settleMs * 1000);
    const std::array<int, 4> place = screen.placeOf(process.pid());
    start.lines = textOn(screen.grab(), mainLeft(place), place[0] + place[2], inked).lines;
    start.finished = process.end();
    return start;
}

// A home for the starts with the library in `from` put in place.
ReaderHome homeWith(const QString& home, const QString& from) {
    ReaderHome made = readerHome(home);
    if (!from.isEmpty())
        QFile::copy(from + QStringLiteral("/library.sqlite"), made.supportFolder() + QStringLiteral("/library.sqlite"));
    return made;
}

void print(const char* what, const Start& start) {
    std::printf("%-22s first window %8.1f ms   library listed %8.1f ms   cpu %8.1f ms   peak %6.1f MB "
                "(whole run %6.1f MB)\n",
                what, start.window, start.listed, start.cpu, start.peakMB, start.finished.peakMB);
}

} // namespace

int main(int argc, char** argv) {
    const QString watching = watchApart();
    QCoreApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int warmStarts = argc > 1 ? std::max(1, std::atoi(argv[1])) : defaultStarts;
    ScreenWatch screen;
    if (!screen.reached()) return 1;
    const QString program = QStringLiteral(LUMERA_APP_PATH);
    const QString library = realLibrary(documents);
    const QString large = realLibrary(largeDocuments);
    if (library.isEmpty() || large.isEmpty()) {
        std::printf("too little installed text to make the libraries from\n");
        return 1;
    }
    QTemporaryDir scratch;
    std::printf("how: the program as a reader starts it (%s, no benchmark hooks) on %d cores, a home of its own "
                "with its library in place; timed from exec to lines of text on the screen, found through %s; "
                "CPU from /proc, peak memory from /proc (VmHWM) when the list shows and wait4 for the run; %s\n",
                qPrintable(program), coresGiven(), screen.how(), qPrintable(watching));
    // The window over an empty library: the lines of text it shows without a list.
    const Start empty = starts(screen, program, homeWith(scratch.filePath(QStringLiteral("empty")), {}), 0);
    std::printf("empty library: first window %.1f ms, %d lines of text settled\n", empty.window, empty.lines);
    const int bare = std::max(1, empty.lines);

    const ReaderHome home = homeWith(scratch.filePath(QStringLiteral("ten")), library);
    std::printf("library: %d documents of real text\n", documents);
    dropCached(home.supportFolder() + QStringLiteral("/library.sqlite"));
    print("cold start", starts(screen, program, home, bare));
    std::vector<double> windows, windowPeaks;
    for (int i = 0; i < warmStarts; ++i) {
        const Start start = starts(screen, program, home, bare);
        print("warm start", start);
        windows.push_back(start.window);
        windowPeaks.push_back(start.peakMB);
    }
    std::printf("start with %d documents to the first window, median of %d: %.0f ms (goal under 1000 ms), peak "
                "memory %.0f MB (goal under 250 MB)\n",
                documents, warmStarts, median(windows), median(windowPeaks));

    const ReaderHome largeHome = homeWith(scratch.filePath(QStringLiteral("large")), large);
    std::printf("library: %d documents of real text\n", largeDocuments);
    print("first start (files it)", starts(screen, program, largeHome, bare));
    std::vector<double> listed, peaks, cpu;
    for (int i = 0; i < warmStarts; ++i) {
        const Start start = starts(screen, program, largeHome, bare);
        print("warm start", start);
        listed.push_back(start.listed);
        peaks.push_back(start.peakMB);
        cpu.push_back(start.cpu);
    }
    std::printf("start with %d documents to the library list painted, median of %d: %.0f ms (goal under 1500 ms), "
                "cpu %.0f ms, peak memory %.0f MB (goal under 350 MB)\n",
                largeDocuments, warmStarts, median(listed), median(cpu), median(peaks));
    return 0;
}
