// From starting the program to its first painted hub window, on a library of 10,000
// documents: a cold start (the library's file pages dropped from the system's cache
// first) and warm starts, each a fresh process; then the resident memory once the
// library list is loaded. Goals: first window under 1 s warm, under 250 MB. Then warm starts
// on a library of 100,000 short documents, to the library's list painted, with the most the
// process held at once. Goals: under 1.5 s, peak under 350 MB.
//   bench_app_start            runs the starts and prints the figures
//   bench_app_start --child D  one start on the support folder D (run by the above)

#include "BenchChild.h"
#include "BenchLibrary.h"
#include "hub/HubController.h"
#include "shell/AppDelegate.h"
#include "library/LibraryModel.h"
#include "shell/LumeraApp.h"
#include "projects/ProjectsModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace lumera;

namespace {

constexpr int documents = 10000;
constexpr int warmStarts = 5;
constexpr int largeDocuments = 100000;
constexpr int largeStarts = 5;

// Asks the system to forget the cached pages of a file (clean pages only; no rights needed).
void dropCached(const QString& path) {
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (file < 0) return;
    ::fdatasync(file);
    ::posix_fadvise(file, 0, 0, POSIX_FADV_DONTNEED);
    ::close(file);
}

// Paints reaching any widget of the hub window.
class FirstPaint : public QObject {
public:
    std::function<void()> painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && painted && watched->isWidgetType()) {
            auto done = std::move(painted);
            painted = nullptr;
            // The paint under way finishes first.
            QTimer::singleShot(0, done);
        }
        return false;
    }
};

// One start, as the program does it, reporting "painted", then "listed", the first paint
// after it ("shown"), "rss KB" and "peak KB".
int child(int argc, char** argv, const QString& folder) {
    QApplication application(argc, argv);
    QTemporaryDir scratch;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch.filePath("settings"));
    AppDelegate::willFinishLaunching();
    LumeraApp lumera(folder);
    FirstPaint watch;
    bool painted = false, listed = false, shown = false;
    watch.painted = [&] {
        painted = true;
        std::printf("painted\n");
        std::fflush(stdout);
    };
    application.installEventFilter(&watch);
    // The page lists the library's documents once both the list and the projects are in; its
    // rows reach the screen with the next paint.
    bool paged = false;
    const auto page = [&] {
        if (paged || !listed || lumera.model().projects().projects().empty()) return;
        paged = true;
        watch.painted = [&] {
            shown = true;
            std::printf("shown\n");
            std::fflush(stdout);
        };
    };
    QObject::connect(&lumera.model().library(), &LibraryModel::itemsChanged, [&] {
        if (listed || lumera.model().library().items().empty()) return;
        listed = true;
        std::printf("listed %zu\n", lumera.model().library().items().size());
        std::fflush(stdout);
        page();
    });
    QObject::connect(&lumera.model().projects(), &ProjectsModel::projectsChanged, page);
    lumera.model().start();
    lumera.hub().bringForward();
    while (!(painted && listed && shown))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    std::printf("rss %ld\n", bench::residentKilobytes());
    std::printf("peak %ld\n", bench::statusKilobytes("VmHWM:"));
    std::fflush(stdout);
    return 0;
}

struct Start {
    double painted = -1;
    double listed = -1;
    double shown = -1;
    long rss = -1;
    long peak = -1;
};

Start measure(const QString& program, const QString& folder) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Start start;
    bench::readChildLines(process, program, {QStringLiteral("--child"), folder}, 120000,
                          [&](const QByteArray& line, double now) {
                              if (line == "painted") start.painted = now;
                              if (line.startsWith("listed ")) start.listed = now;
                              if (line == "shown") start.shown = now;
                              if (line.startsWith("rss ")) start.rss = line.mid(4).toLong();
                              if (line.startsWith("peak ")) start.peak = line.mid(5).toLong();
                          });
    return start;
}

void print(const char* what, const Start& start) {
    std::printf("%-26s first window %8.1f ms   library listed %8.1f ms   resident %6.1f MB\n",
                what, start.painted, start.listed, double(start.rss) / 1024.0);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        return child(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication application(argc, argv);
    const QString library = bench::library(documents);
    // Each start works on a copy: starting may write (a first project, tidied backups).
    QTemporaryDir scratch;
    const QString folder = scratch.filePath(QStringLiteral("support"));
    QDir().mkpath(folder);
    QFile::copy(library + QStringLiteral("/library.sqlite"), folder + QStringLiteral("/library.sqlite"));
    const QString program = QCoreApplication::applicationFilePath();

    std::printf("library: %d documents\n", documents);
    dropCached(folder + QStringLiteral("/library.sqlite"));
    print("cold start", measure(program, folder));
    std::vector<Start> warm;
    for (int i = 0; i < warmStarts; ++i)
        warm.push_back(measure(program, folder));
    std::sort(warm.begin(), warm.end(),
              [](const Start& a, const Start& b) { return a.painted < b.painted; });
    print("warm start (median of 5)", warm[warm.size() / 2]);

    // The large library: the start to its list painted, and the most memory held meanwhile.
    const QString large = bench::largeLibrary(largeDocuments);
    const QString largeFolder = scratch.filePath(QStringLiteral("large"));
    QDir().mkpath(largeFolder);
    QFile::copy(large + QStringLiteral("/library.sqlite"), largeFolder + QStringLiteral("/library.sqlite"));
    std::vector<double> shownTimes;
    std::vector<double> peaks;
    measure(program, largeFolder); // the first start files the library's documents
    for (int i = 0; i < largeStarts; ++i) {
        const Start start = measure(program, largeFolder);
        shownTimes.push_back(start.shown);
        peaks.push_back(double(start.peak) / 1024.0);
    }
    std::printf("start with %d documents to the library list painted, median of %d: %.0f ms "
                "(goal under 1500 ms), peak memory %.0f MB (goal under 350 MB)\n",
                largeDocuments, largeStarts, bench::median(shownTimes), bench::median(peaks));
    return 0;
}
