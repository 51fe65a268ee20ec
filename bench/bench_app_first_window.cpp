// The first window of a start on an empty library, as the program makes it, beside a PDF
// viewer started without a file on the same X server: the time from starting each to its
// window on the screen, found by grabbing the screen until it differs from the bare one,
// and to the screen settled (unchanged for a while after). Lumera's first paint, from
// inside the program, is printed too. Runs alternate. Goal: the window fully drawn (the
// screen settled) within 1.5x the viewer's time.
//   bench_app_first_window            runs both programs and prints the figures
//   bench_app_first_window --child D  one start of Lumera on the empty support folder D

#include "BenchChild.h"
#include "BenchSupport.h"
#include "platform/SingleInstance.h"
#include "shell/DesktopShell.h"
#include "shell/LumeraApp.h"
#include "shell/MenuContent.h"
#include "style/Faces.h"
#include "style/Icons.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPalette>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <vector>
// Last: Xlib's macros would otherwise rename Qt's enumerators.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace lumera;

namespace {

constexpr int firstWindowRounds = 7;
// The screen counts as settled once it has not changed for this long.
constexpr int settledMs = 700;

// Reports the first paint reaching any widget, once the paint under way finishes.
class FirstWindowPaint : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted && watched->isWidgetType()) {
            painted = true;
            QTimer::singleShot(0, [] {
                std::printf("painted\n");
                std::fflush(stdout);
            });
        }
        return false;
    }
};

// One start as the program makes it, with no file: it runs until the benchmark ends it.
int firstWindowChild(int argc, char** argv) {
    QApplication app(argc, argv);
    Faces::readBundledFonts();
    QApplication::setOrganizationName(QStringLiteral("Lumera"));
    QApplication::setApplicationName(QStringLiteral("Lumera"));
    const QString support = QString::fromLocal8Bit(argv[2]);
    FirstWindowPaint paint;
    app.installEventFilter(&paint);
    SingleInstance instance(support);
    LumeraApp lumera(support);
    const QColor ink = QApplication::palette().color(QPalette::WindowText);
    DesktopShell shell(lumera.desktop(), lumera.commands(), instance,
                       MenuContent::symbol(Icons::iconFile(QStringLiteral("highlighter")), ink));
    shell.launch({});
    return app.exec();
}

// A fingerprint of the whole screen's pixels.
std::optional<quint64> screenPrint(Display* display) {
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    quint64 print = 1469598103934665603ull;
    const auto* bytes = reinterpret_cast<const quint64*>(image->data);
    const std::size_t words = std::size_t(image->bytes_per_line) * std::size_t(image->height) / 8;
    for (std::size_t at = 0; at < words; ++at) print = (print ^ bytes[at]) * 1099511628211ull;
    XDestroyImage(image);
    return print;
}

struct Shown {
    double painted = -1; // Lumera's own first paint
    double onScreen = -1; // the screen first differs from the bare one
    double settled = -1; // the last change before it settled
};

// Starts `process` and watches the screen until it settles, or a minute passes.
Shown watchScreen(QProcess& process, const QString& program, const QStringList& arguments, Display* display) {
    QThread::msleep(300); // the last run's window is gone from the screen
    const std::optional<quint64> bare = screenPrint(display);
    Shown shown;
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    process.waitForStarted();
    std::optional<quint64> last = bare;
    while (timer.elapsed() < 60000 && process.state() == QProcess::Running) {
        const std::optional<quint64> now = screenPrint(display);
        const double at = double(timer.nsecsElapsed()) / 1e6;
        if (process.canReadLine() && process.readLine().trimmed() == "painted") shown.painted = at;
        if (now != last) {
            if (shown.onScreen < 0) shown.onScreen = at;
            shown.settled = at;
            last = now;
        } else if (shown.onScreen >= 0 && at - shown.settled > settledMs) {
            break;
        }
        process.waitForReadyRead(2);
    }
    while (shown.painted < 0 && process.canReadLine())
        if (process.readLine().trimmed() == "painted") shown.painted = shown.onScreen;
    process.terminate();
    if (!process.waitForFinished(5000)) process.kill();
    process.waitForFinished();
    return shown;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && QByteArray(argv[1]) == "--child") return firstWindowChild(argc, argv);
    QApplication application(argc, argv);
    Display* display = qgetenv("DISPLAY").isEmpty() ? nullptr : XOpenDisplay(nullptr);
    if (!display) {
        std::printf("needs an X server (scripts/bench starts one)\n");
        return 1;
    }
    QTemporaryDir scratch;
    const std::optional<QString> viewer = bench::installedPdfViewer();
    std::printf("an empty library, %d alternating runs, %d cores\n", firstWindowRounds, QThread::idealThreadCount());
    if (!viewer) std::printf("no PDF viewer is installed: only Lumera's figures follow\n");
    std::vector<double> ourPainted, ourScreen, ourSettled, theirScreen, theirSettled;
    for (int round = 0; round < firstWindowRounds; ++round) {
        const QString home = scratch.filePath(QStringLiteral("lumera-%1").arg(round));
        const QString support = home + QStringLiteral("/support");
        QDir().mkpath(support);
        QProcess ours;
        ours.setProcessEnvironment(bench::freshHome(home));
        ours.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const Shown mine = watchScreen(ours, QCoreApplication::applicationFilePath(),
                                       {QStringLiteral("--child"), support}, display);
        std::printf("lumera     painted %7.1f ms   on screen %7.1f ms   settled %7.1f ms\n", mine.painted,
                    mine.onScreen, mine.settled);
        ourPainted.push_back(mine.painted);
        ourScreen.push_back(mine.onScreen);
        ourSettled.push_back(mine.settled);
        if (!viewer) continue;
        QProcess theirs;
        theirs.setProcessEnvironment(bench::freshHome(scratch.filePath(QStringLiteral("viewer-%1").arg(round))));
        theirs.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const Shown other = watchScreen(theirs, *viewer, {}, display);
        std::printf("%-10s                   on screen %7.1f ms   settled %7.1f ms\n", qPrintable(*viewer),
                    other.onScreen, other.settled);
        theirScreen.push_back(other.onScreen);
        theirSettled.push_back(other.settled);
    }
    std::printf("median: lumera first paint %.1f ms, on screen %.1f ms, settled %.1f ms\n", bench::median(ourPainted),
                bench::median(ourScreen), bench::median(ourSettled));
    if (viewer) {
        std::printf("median: %s on screen %.1f ms, settled %.1f ms\n", qPrintable(*viewer),
                    bench::median(theirScreen), bench::median(theirSettled));
        std::printf("first window on screen with an empty library %.2fx the viewer's time; fully drawn (the "
                    "screen settled) %.2fx (goal within 1.5x)\n",
                    bench::median(ourScreen) / bench::median(theirScreen),
                    bench::median(ourSettled) / bench::median(theirSettled));
    }
    XCloseDisplay(display);
    return 0;
}
