// Opening a 456-page text PDF from the command line, beside a PDF viewer opening the same
// file on the same X server, both measured from outside as a reader meets them: the program
// the reader starts (the lumera binary of this tree, with its own allocator and fonts), on a
// fresh home, timed from its start to the first section's lines of text on the screen (Return
// is pressed on the overview, as a reader would); the viewer to its first page's lines. Peak
// memory is the program's own, and what the document adds is that peak less the program's
// peak with an empty window. Runs alternate.
// Goals: the first section drawn within 2x the viewer's time; what the document adds to the
// peak memory within 1.5x what it adds to the viewer's.
//   bench_app_open_pdf [ROUNDS]     runs both programs and prints the figures
//   bench_app_open_pdf --write FILE writes the PDF it opens to FILE, for a profile

#include "BenchPdfFiles.h"
#include "BenchChild.h"
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <unistd.h>
#include <vector>
// Last: Xlib's macros would otherwise rename Qt's enumerators.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace lumera;

namespace {

constexpr int pages = 456;
constexpr int defaultRounds = 5;
constexpr int limitMs = 120000;
// A page of the document shows dozens of lines of prose; the overview's short labels are no
// prose lines.
constexpr int pageLines = 15;
// The overview shows at least this many lines more than the bare window, whose own labels
// are on the screen before any document opens: a Return pressed on those alone comes
// before the document can take it.
constexpr int overviewExtraLines = 2;
// Steps from light to dark in a row of a line of prose; the overview's labels, with their
// minutes beside them, take fewer than 60.
constexpr int proseSteps = 70;
// How soon Return goes in again while no page shows: at most this late on the overview.
constexpr double retryMs = 40;

// What the screen shows: rows holding text counted as lines, and among them the lines of
// prose. A row of text steps from light to dark many times; the bare screen and a window's
// edges hardly do, and a label of a few words far fewer times than a line of a page.
struct Screen {
    int lines = 0;
    int prose = 0;
};

Screen onScreen(Display* display) {
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return {};
    // Read in place where the pixels are 32-bit words: a pixel at a time through Xlib took
    // 10-13 ms a screen, long beside the frames the benchmark waits for.
    const bool words = image->bits_per_pixel == 32;
    const auto dark = [&](int x, int y) {
        const unsigned long pixel =
            words ? *reinterpret_cast<const quint32*>(image->data + y * image->bytes_per_line + x * 4)
                  : XGetPixel(image, x, y);
        return int((pixel >> 16) & 0xff) + int((pixel >> 8) & 0xff) + int(pixel & 0xff) < 300;
    };
    Screen screen;
    int widest = 0; // the most steps of any row of the line under way
    bool inLine = false;
    const auto close = [&] {
        if (inLine && widest >= proseSteps) ++screen.prose;
        widest = 0;
    };
    for (int y = 0; y < image->height; ++y) {
        int steps = 0;
        bool before = dark(0, y);
        for (int x = 1; x < image->width; ++x) {
            const bool now = dark(x, y);
            steps += now && !before;
            before = now;
        }
        const bool text = steps > 12;
        if (text && !inLine) ++screen.lines;
        if (!text) close();
        if (text) widest = std::max(widest, steps);
        inLine = text;
    }
    close();
    XDestroyImage(image);
    return screen;
}

// A field of /proc/PID/status in kilobytes, -1 when the process has gone.
long statusOf(qint64 pid, const char* field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}

// The CPU time the process has used, all its threads, in milliseconds.
double cpuMs(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command's name, which may hold spaces, closed by its last ')'.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return -1;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

struct Opening {
    double shown = -1; // ms to the first lines of text: Lumera's overview, the viewer's page
    int lines = 0;     // the lines of text the window shows once settled (the bare window's)
    double drawn = -1; // ms to a page of prose: Lumera's first section, the viewer's page
    double cpu = -1;   // ms of CPU time the program had used by then
    double peakMB = -1;
};

// The last top-level window the process shows, by the process number on it; none yet. With
// no window manager, top-level windows are the root's own children.
Window windowOf(Display* display, qint64 pid) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) return None;
    Window root = 0, parent = 0, found = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return None;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* value = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &value) == Success &&
            value && format == 32 && items == 1 && qint64(*reinterpret_cast<unsigned long*>(value)) == pid)
            found = children[i];
        if (value) XFree(value);
    }
    if (children) XFree(children);
    return found;
}

// Return to the program's window, focused first, as there is no window manager to give it;
// sent from here, since starting a tool to send it took 18 ms that the reader never waits.
void pressReturn(Display* display, qint64 pid) {
    const Window window = windowOf(display, pid);
    if (window == None) return;
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    const KeyCode key = XKeysymToKeycode(display, XK_Return);
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    XFlush(display);
}

// The viewer's toolkit loads a GL stack it draws nothing with in some of its starts and not in
// others (44 MB of it under Xvfb: in its empty window, not with the file), which would make
// what the document adds to it come out below nothing. Both of its runs go without.
QProcessEnvironment viewerEnvironment(const QString& home) {
    QProcessEnvironment environment = bench::freshHome(home);
    environment.insert(QStringLiteral("GDK_GL"), QStringLiteral("disable"));
    return environment;
}

// One start of `program` with `arguments` in `environment` (its errors kept in its home),
// watched on the screen until a page of prose shows (or, with `empty`, until its window
// shows); Return goes in once the screen shows more than the `bare` window's lines and no
// page yet.
Opening opens(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
              Display* display, bool press, bool empty, int bare = 0) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(environment.value(QStringLiteral("HOME")) + QStringLiteral("/errors.txt"));
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    process.waitForStarted();
    const qint64 pid = process.processId();
    Opening opening;
    double pressed = -1e9;
    double windowShown = -1;
    while (timer.elapsed() < limitMs && process.state() == QProcess::Running) {
        const Screen screen = onScreen(display);
        const double now = double(timer.nsecsElapsed()) / 1e6;
        const int more = bare > 0 ? overviewExtraLines : 0;
        if (screen.lines >= std::max(3, bare + more) && opening.shown < 0) opening.shown = now;
        // An empty window is whole once its text shows, or a while after it maps when it has
        // none (the viewer's).
        if (empty && windowShown < 0 && windowOf(display, pid) != None) windowShown = now;
        const bool emptyWhole = windowShown >= 0 && (opening.shown >= 0 || now - windowShown > 3000);
        if (empty ? emptyWhole : screen.prose >= pageLines) {
            opening.drawn = now;
            opening.cpu = cpuMs(pid);
            break;
        }
        // Pressed again until the page comes: the first lines counted can be the import's
        // strip rather than the overview, and a Return there falls on the project page, where
        // nothing is listed yet. The page itself takes no Return.
        if (press && opening.shown >= 0 && now - pressed > retryMs) {
            pressReturn(display, pid);
            pressed = now;
        }
        QThread::msleep(5);
    }
    // Whatever the first page sets going settles before the peak is read.
    QThread::msleep(1500);
    opening.lines = onScreen(display).lines;
    opening.peakMB = double(statusOf(pid, "VmHWM:")) / 1024.0;
    process.terminate();
    if (!process.waitForFinished(10000)) process.kill();
    process.waitForFinished();
    return opening;
}

struct Figures {
    std::vector<double> shown, drawn, cpu, peak, emptyPeak;
    void add(const Opening& opened, const Opening& bare) {
        shown.push_back(opened.shown);
        drawn.push_back(opened.drawn);
        cpu.push_back(opened.cpu);
        peak.push_back(opened.peakMB);
        emptyPeak.push_back(bare.peakMB);
    }
    double added() const { return bench::median(peak) - bench::median(emptyPeak); }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each round shows as it ends
    if (argc == 3 && QByteArray(argv[1]) == "--write") {
        bench::writeTextPdf(argv[2], pages);
        return 0;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : defaultRounds;
    if (!qgetenv("DISPLAY").size()) {
        std::printf("needs an X server (scripts/bench starts one)\n");
        return 1;
    }
    const QString lumera = QStringLiteral(LUMERA_APP_PATH);
    QTemporaryDir scratch;
    const QString file = scratch.filePath(QStringLiteral("report-%1.pdf").arg(pages));
    bench::writeTextPdf(file.toStdString(), pages);
    const std::optional<QString> viewer = bench::installedPdfViewer();
    Display* display = XOpenDisplay(nullptr);
    std::printf("a %d-page text PDF, %d alternating runs, %d cores\n", pages, rounds, QThread::idealThreadCount());
    if (!viewer) std::printf("no PDF viewer is installed: only Lumera's figures follow\n");
    Figures ours, theirs;
    const auto home = [&](const char* who, int round, const char* what) {
        return scratch.filePath(QStringLiteral("%1-%2-%3").arg(QLatin1String(who)).arg(round).arg(QLatin1String(what)));
    };
    for (int round = 0; round < rounds; ++round) {
        const Opening bare = opens(lumera, {}, bench::freshHome(home("lumera", round, "empty")), display, false, true);
        const Opening opened =
            opens(lumera, {file}, bench::freshHome(home("lumera", round, "file")), display, true, false, bare.lines);
        std::printf("lumera     overview %8.1f ms   first section %8.1f ms   cpu %8.1f ms   peak %6.1f MB "
                    "(empty window %6.1f MB)\n",
                    opened.shown, opened.drawn, opened.cpu, opened.peakMB, bare.peakMB);
        ours.add(opened, bare);
        if (!viewer) continue;
        const Opening viewerBare =
            opens(*viewer, {}, viewerEnvironment(home("viewer", round, "empty")), display, false, true);
        const Opening viewerOpened =
            opens(*viewer, {file}, viewerEnvironment(home("viewer", round, "file")), display, false, false);
        std::printf("%-10s first page %8.1f ms   cpu %8.1f ms   peak %6.1f MB (empty window %6.1f MB)\n",
                    qPrintable(*viewer), viewerOpened.drawn, viewerOpened.cpu, viewerOpened.peakMB, viewerBare.peakMB);
        theirs.add(viewerOpened, viewerBare);
    }
    std::printf("median: lumera overview %.1f ms, first section %.1f ms, cpu %.1f ms, peak %.1f MB, the "
                "document adds %.1f MB\n",
                bench::median(ours.shown), bench::median(ours.drawn), bench::median(ours.cpu),
                bench::median(ours.peak), ours.added());
    if (viewer) {
        std::printf("median: %s first page %.1f ms, cpu %.1f ms, peak %.1f MB, the document adds %.1f MB\n",
                    qPrintable(*viewer), bench::median(theirs.drawn), bench::median(theirs.cpu),
                    bench::median(theirs.peak), theirs.added());
        std::printf("first section drawn %.2fx the viewer's time (goal within 2x); cpu %.2fx the viewer's\n",
                    bench::median(ours.drawn) / bench::median(theirs.drawn),
                    bench::median(ours.cpu) / bench::median(theirs.cpu));
        std::printf("memory the document adds %.2fx the viewer's (goal within 1.5x); peak %.2fx\n",
                    ours.added() / std::max(1.0, theirs.added()),
                    bench::median(ours.peak) / bench::median(theirs.peak));
    }
    if (display) XCloseDisplay(display);
    return 0;
}
