// The welcome screen in a window of 1440 by 900 with motion on, left alone once what it
// plays has come to rest: each pane of the demonstration picked in turn (which ends the tour),
// then the processor time the whole process takes in 20 s while nothing on the screen changes,
// with the paints and timer events that woke it. Then the read pane's figure on each line of
// the page, from the moment its drawing comes to rest until its play's end: the same
// figure per 20 s. Goal: under 50 ms per 20 s on each.
//   bench_welcome_idle [SECONDS]   a shorter or longer wait

#include "setup/welcome/HelloDemo.h"
#include "setup/welcome/HelloFigure.h"
#include "setup/welcome/SetupHello.h"
#include "style/Appearance.h"
#include "style/Faces.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/resource.h>

using namespace lumera;

namespace {

double welcomeProcessorSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Asleep in the event loop, as the application waits.
void welcomeSleep(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The paints and timer events of the process, by the class of who gets them (a bare timer by
// its owner's), so that what wakes a still screen is named.
class WelcomeWakes : public QObject {
public:
    std::map<std::string, int> paints;
    std::map<std::string, int> timers;
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints[target->metaObject()->className()];
        } else if (event->type() == QEvent::Timer) {
            const QObject* owner = target->parent() ? target->parent() : target;
            ++timers[owner->metaObject()->className()];
        }
        return false;
    }
    static std::string most(const std::map<std::string, int>& counts, int& total) {
        std::vector<std::pair<int, std::string>> sorted;
        total = 0;
        for (const auto& [name, count] : counts) {
            sorted.emplace_back(count, name);
            total += count;
        }
        std::sort(sorted.rbegin(), sorted.rend());
        std::string text;
        for (std::size_t i = 0; i < std::min<std::size_t>(4, sorted.size()); ++i)
            text += (i ? ", " : "") + sorted[i].second + " " + std::to_string(sorted[i].first);
        return text;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    Faces::registerBundledFonts();
    AppearanceState::shared().setReduceMotion(false);
    SetupHello screen([] {}, false);
    screen.resize(1440, 900);
    screen.show();
    WelcomeWakes wakes;
    application.installEventFilter(&wakes);
    // The opening and the first pane's play.
    welcomeSleep(4000);
    if (!screen.demo()) return 1;
    for (const HelloDemo::Pane pane : HelloDemo::panes) {
        screen.demo()->pick(pane);
        // Long enough for every pane's play to end; the tour is over once a pane is picked.
        welcomeSleep(9000);
        wakes.paints.clear();
        wakes.timers.clear();
        const double before = welcomeProcessorSeconds();
        welcomeSleep(seconds * 1000);
        const double used = (welcomeProcessorSeconds() - before) * 1000 * 20 / seconds;
        int paints = 0, timers = 0;
        const std::string painted = WelcomeWakes::most(wakes.paints, paints);
        const std::string timed = WelcomeWakes::most(wakes.timers, timers);
        std::printf("welcome at rest on %-5s %7.1f ms of processor time per 20 s (goal under 50 ms)\n",
                    qPrintable(HelloDemo::title(pane)), used);
        std::printf("  %d paint events%s%s, %d timer events%s%s, still ticking: %s\n", paints,
                    paints ? ": " : "", painted.c_str(), timers, timers ? ": " : "", timed.c_str(),
                    screen.isTicking() ? "yes" : "no");
    }

    // The read pane, each line's figure played; measured once its last element is at rest.
    screen.demo()->pick(HelloDemo::Pane::read);
    welcomeSleep(4000);
    for (int line = 1; line <= 4; ++line) {
        const int scene = line % 4;
        QElapsedTimer played;
        played.start();
        screen.demo()->goToLine(scene);
        const int restsAt = int(HelloFigure::motionEnds(scene) * 1000) + 100;
        const int endsAt = int(HelloFigure::playSeconds * 1000) - 50;
        welcomeSleep(restsAt);
        wakes.paints.clear();
        wakes.timers.clear();
        const double before = welcomeProcessorSeconds();
        const qint64 from = played.elapsed();
        welcomeSleep(endsAt - int(from));
        const double span = double(played.elapsed() - from) / 1000;
        const double used = (welcomeProcessorSeconds() - before) * 1000 * 20 / span;
        int paints = 0;
        const std::string painted = WelcomeWakes::most(wakes.paints, paints);
        std::printf("welcome figure of line %d at rest (%.1f s) %7.1f ms of processor time per 20 s "
                    "(goal under 50 ms)\n  %d paint events%s%s\n",
                    scene + 1, span, used, paints, paints ? ": " : "", painted.c_str());
        welcomeSleep(1000);
    }
    return 0;
}
