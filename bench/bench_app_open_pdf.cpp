// Opening a 456-page text PDF from the command line, beside a PDF viewer opening the same
// file on the same X server: the time from starting the program to the document's text on
// the screen, and the peak memory. Lumera's figures come from inside the program (the
// first paint of the document's overview, then of its first section once Return begins
// it); the viewer's from the screen, grabbed until its page's lines appear. Runs alternate.
// Goals: the first section drawn within 2x the viewer's time; peak memory within 1.2x.
//   bench_app_open_pdf              runs both programs and prints the figures
//   bench_app_open_pdf --child F D  one start of Lumera on file F, support folder D

#include "BenchChild.h"
#include "BenchPdfFiles.h"
#include "BenchSupport.h"
#include "canvas/SectionCanvas.h"
#include "panes/BookOverview.h"
#include "panes/DocumentOverview.h"
#include "platform/SingleInstance.h"
#include "shell/DesktopShell.h"
#include "shell/LumeraApp.h"
#include "shell/MenuContent.h"
#include "style/Icons.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPalette>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>
// Last: Xlib's macros would otherwise rename Qt's enumerators.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace lumera;

namespace {

constexpr int pages = 456;
constexpr int rounds = 5;

// Reports the first paint of the overview and of a section's page, each once.
class DocumentPaints : public QObject {
public:
    bool opened = false;
    bool drawn = false;
    std::function<void()> onOpened;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        const bool overview = qobject_cast<BookOverview*>(watched) || qobject_cast<DocumentOverview*>(watched);
        const bool page = qobject_cast<SectionCanvas*>(watched) != nullptr;
        if ((overview || page) && !opened) {
            opened = true;
            // The paint under way finishes first.
            QTimer::singleShot(0, [this] {
                report("open");
                if (onOpened) onOpened();
            });
        }
        if (page && !drawn) {
            drawn = true;
            QTimer::singleShot(0, [] { report("page"); });
        }
        return false;
    }

private:
    static void report(const char* what) {
        std::printf("%s\n", what);
        std::fflush(stdout);
    }
};

// One start as the program makes it, on the file given; Return is pressed, as a reader
// would, until the first section shows.
int child(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Lumera"));
    QApplication::setApplicationName(QStringLiteral("Lumera"));
    const QString file = QString::fromLocal8Bit(argv[2]);
    const QString support = QString::fromLocal8Bit(argv[3]);
    DocumentPaints paints;
    app.installEventFilter(&paints);
    SingleInstance instance(support);
    LumeraApp lumera(support);
    const QColor ink = QApplication::palette().color(QPalette::WindowText);
    DesktopShell shell(lumera.desktop(), lumera.commands(), instance,
                       MenuContent::symbol(Icons::iconFile(QStringLiteral("highlighter")), ink));
    shell.launch({file});
    // Return goes in as soon as the overview has painted, and again every 50 ms until the
    // section shows, in case the window was not ready for it.
    const auto begin = [&] {
        if (!paints.opened || paints.drawn) return;
        if (QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow())
            QTest::keyClick(target, Qt::Key_Return);
    };
    paints.onOpened = begin;
    QTimer again;
    QObject::connect(&again, &QTimer::timeout, begin);
    again.start(50);
    QElapsedTimer waited;
    waited.start();
    // Sleeps between events as the program's own loop does (the timed form of processEvents
    // never waits, and would keep a core busy beside the import); the 50 ms timer wakes it.
    while (!paints.drawn && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // Whatever the first section sets going settles before the peak is read.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf("peak %ld\n", bench::statusKilobytes("VmHWM:"));
    std::fflush(stdout);
    return 0;
}

// A private home for each start, so no program finds what an earlier run left.
QProcessEnvironment freshHome(const QString& home) {
    QDir().mkpath(home + QStringLiteral("/.config/Lumera"));
    QFile conf(home + QStringLiteral("/.config/Lumera/Lumera.conf"));
    if (conf.open(QIODevice::WriteOnly)) conf.write("[General]\nsetupDone=true\n");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    return environment;
}

struct Opening {
    double open = -1; // ms to the document's first text
    double drawn = -1; // ms to the first section's page (the viewer: its first page)
    double peakMB = -1;
};

Opening lumeraOpens(const QString& file, const QString& home) {
    QProcess process;
    process.setProcessEnvironment(freshHome(home));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString support = home + QStringLiteral("/support");
    QDir().mkpath(support);
    Opening opening;
    bench::readChildLines(process, QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), file, support},
                          150000, [&](const QByteArray& line, double now) {
                              if (line == "open") opening.open = now;
                              if (line == "page") opening.drawn = now;
                              if (line.startsWith("peak ")) opening.peakMB = line.mid(5).toDouble() / 1024.0;
                          });
    return opening;
}

// Rows of the screen holding text, counted as lines: a page of text shows dozens. A row of
// text steps from light to dark many times; the bare screen and a window's edges hardly do.
int textLinesOnScreen(Display* display) {
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return 0;
    const auto dark = [&](int x, int y) {
        const unsigned long pixel = XGetPixel(image, x, y);
        return int((pixel >> 16) & 0xff) + int((pixel >> 8) & 0xff) + int(pixel & 0xff) < 300;
    };
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < image->height; ++y) {
        int steps = 0;
        bool before = dark(0, y);
        for (int x = 1; x < image->width; ++x) {
            const bool now = dark(x, y);
            steps += now && !before;
            before = now;
        }
        const bool text = steps > 12;
        if (text && !inLine) ++lines;
        inLine = text;
    }
    XDestroyImage(image);
    return lines;
}

long treePeakKilobytes(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

Opening viewerOpens(const QString& viewer, const QString& file, const QString& home, Display* display) {
    QProcess process;
    process.setProcessEnvironment(freshHome(home));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(viewer, {file});
    process.waitForStarted();
    Opening opening;
    while (timer.elapsed() < 60000 && process.state() == QProcess::Running) {
        if (textLinesOnScreen(display) >= 20) {
            opening.open = opening.drawn = double(timer.nsecsElapsed()) / 1e6;
            break;
        }
        QThread::msleep(5);
    }
    QThread::msleep(1500);
    opening.peakMB = double(treePeakKilobytes(process.processId())) / 1024.0;
    process.terminate();
    if (!process.waitForFinished(5000)) process.kill();
    process.waitForFinished();
    return opening;
}

std::optional<QString> installedViewer() {
    for (const char* name : {"evince", "zathura", "mupdf"})
        if (!QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty()) return QString::fromLatin1(name);
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && QByteArray(argv[1]) == "--child") return child(argc, argv);
    QApplication application(argc, argv);
    if (!qgetenv("DISPLAY").size()) {
        std::printf("needs an X server (scripts/bench starts one)\n");
        return 1;
    }
    QTemporaryDir scratch;
    const QString file = scratch.filePath(QStringLiteral("report-%1.pdf").arg(pages));
    bench::writeTextPdf(file.toStdString(), pages);
    const std::optional<QString> viewer = installedViewer();
    Display* display = XOpenDisplay(nullptr);
    std::printf("a %d-page text PDF, %d alternating runs, %d cores\n", pages, rounds, QThread::idealThreadCount());
    if (!viewer) std::printf("no PDF viewer is installed: only Lumera's figures follow\n");
    std::vector<double> ourOpen, ourDrawn, ourPeak, theirDrawn, theirPeak;
    for (int round = 0; round < rounds; ++round) {
        const Opening ours = lumeraOpens(file, scratch.filePath(QStringLiteral("lumera-%1").arg(round)));
        std::printf("lumera     open %8.1f ms   first section %8.1f ms   peak %6.1f MB\n", ours.open,
                    ours.drawn, ours.peakMB);
        ourOpen.push_back(ours.open);
        ourDrawn.push_back(ours.drawn);
        ourPeak.push_back(ours.peakMB);
        if (!viewer) continue;
        const Opening theirs = viewerOpens(*viewer, file, scratch.filePath(QStringLiteral("viewer-%1").arg(round)), display);
        std::printf("%-10s first page %8.1f ms   peak %6.1f MB\n", qPrintable(*viewer), theirs.drawn, theirs.peakMB);
        theirDrawn.push_back(theirs.drawn);
        theirPeak.push_back(theirs.peakMB);
    }
    std::printf("median: lumera open %.1f ms, first section %.1f ms, peak %.1f MB\n", bench::median(ourOpen),
                bench::median(ourDrawn), bench::median(ourPeak));
    if (viewer) {
        const double time = bench::median(ourDrawn) / bench::median(theirDrawn);
        const double memory = bench::median(ourPeak) / bench::median(theirPeak);
        std::printf("median: %s first page %.1f ms, peak %.1f MB\n", qPrintable(*viewer), bench::median(theirDrawn),
                    bench::median(theirPeak));
        std::printf("first section drawn %.2fx the viewer's time (goal within 2x); peak memory %.2fx (goal "
                    "within 1.2x)\n",
                    time, memory);
    }
    if (display) XCloseDisplay(display);
    return 0;
}
