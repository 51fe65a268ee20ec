// The hub window at 1440 by 900 over a library of 10,000 documents, left alone with motion
// on: the processor time the whole process takes in 20 s with nothing changing, first on the
// library place, then on a reading tab, with how often the window was painted meanwhile and
// how far the desk light drifted. Goal: under 50 ms per 20 s, the drift still moving.
//   bench_hub_idle [FOLDER] [SECONDS] [PICTURES]   the library in FOLDER; a shorter or longer
//   wait; what the screen shows of the window as each wait begins and ends, saved in PICTURES
#include "BenchApp.h"
#include "BenchLibrary.h"
#include "hub/HubController.h"
#include "style/Appearance.h"
#include "style/DeskLight.h"
#include "style/Faces.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QEventLoop>
#include <QTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include <sys/resource.h>

using namespace lumera;

namespace {

constexpr int libraryDocuments = 10000;

double processorSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The classes counted most, most first.
std::string mostOf(const std::map<std::string, int>& byClass) {
    std::vector<std::pair<int, std::string>> counts;
    for (const auto& [name, count] : byClass)
        counts.emplace_back(count, name);
    std::sort(counts.rbegin(), counts.rend());
    std::string text;
    for (std::size_t i = 0; i < std::min<std::size_t>(4, counts.size()); ++i)
        text += (i ? ", " : "") + counts[i].second + " " + std::to_string(counts[i].first);
    return text;
}

// Counts the paint events every widget of the process is sent, by the widget's class, and
// the timer events every object is sent: what wakes an idle window. It runs inside the time
// measured, so a paint is counted by its class's address and named when asked.
class PaintCount : public QObject {
public:
    int paints = 0;
    int timers = 0;
    std::map<const QMetaObject*, int> byClass;
    std::map<std::string, int> timersByClass;
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            ++byClass[target->metaObject()];
        } else if (event->type() == QEvent::Timer) {
            ++timers;
            // A bare QTimer says little; its owner says who set it. Timers are few.
            const QObject* owner = target->parent() ? target->parent() : target;
            ++timersByClass[std::string(owner->metaObject()->className()) + "/" +
                            target->objectName().toStdString()];
        }
        return false;
    }
    void clear() {
        paints = timers = 0;
        byClass.clear();
        timersByClass.clear();
    }
    std::string most() const {
        std::map<std::string, int> named;
        for (const auto& [meta, count] : byClass) named[meta->className()] += count;
        return mostOf(named);
    }
    std::string mostTimers() const { return mostOf(timersByClass); }
};

// Waits as the application does, asleep in its event loop: QTest::qWait wakes every 10 ms to
// poll, which would be counted as the window's own cost.
void sleepInEventLoop(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// What the screen holds of the window: the backing store as painted so far, so a part left
// unpainted after a change shows as it was.
void saveShown(QWidget& window, const QString& folder, const QString& name) {
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    window.screen()->grabWindow(window.winId()).save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void idle(const char* what, DeskLight& desk, PaintCount& count, int seconds) {
    const int composedBefore = desk.compositions();
    const double driftBefore = desk.drift();
    count.clear();
    const double before = processorSeconds();
    sleepInEventLoop(seconds * 1000);
    const double used = (processorSeconds() - before) * 1000 * 20 / seconds;
    std::printf("idle on %-14s %7.1f ms of processor time per 20 s (goal < 50 ms)%s; "
                "%d paint events, %d desk compositions, drift %.3f -> %.3f\n",
                what, used, used < 50 ? "" : "  MISSED", count.paints,
                desk.compositions() - composedBefore, driftBefore, desk.drift());
    if (count.paints > 0) std::printf("  painted most: %s\n", count.most().c_str());
    if (count.timers > 0)
        std::printf("  %d timer events, most to: %s\n", count.timers, count.mostTimers().c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir scratch;
    Faces::registerBundledFonts();
    AppearanceState::shared().setReduceMotion(false);
    const QString from =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : bench::library(libraryDocuments);
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    const QString pictures = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    const auto lumera = bench::startedApp(from, scratch);
    if (!lumera) return 1;
    AppModel& model = lumera->model();
    HubController& hub = lumera->hub();

    QWidget* window = hub.hubWindow();
    window->resize(1440, 900);
    window->show();
    auto* desk = window->findChild<DeskLight*>();
    if (!desk) {
        std::fprintf(stderr, "no desk light in the window\n");
        return 1;
    }
    PaintCount count;
    application.installEventFilter(&count);
    // Whatever the window does as it comes up finishes first.
    QTest::qWait(3000);
    saveShown(*window, pictures, QStringLiteral("library-begins"));
    idle("the library", *desk, count, seconds);
    saveShown(*window, pictures, QStringLiteral("library-ends"));

    const std::vector<LibrarySummary> items = model.library().items();
    if (items.empty()) return 1;
    if (auto entry = model.store().loadEntry(items.front().id)) hub.open(*entry, 300, false, {});
    hub.model().go(HubPlace::tab(items.front().id));
    QTest::qWait(3000);
    saveShown(*window, pictures, QStringLiteral("reading-begins"));
    idle("a reading tab", *desk, count, seconds);
    saveShown(*window, pictures, QStringLiteral("reading-ends"));
    return 0;
}
