// The settings place and the theme, timed in the hub window at 1440 by 900: from asking for
// settings to the first paint of the window with them shown (goal under 100 ms), and from
// switching the theme with a long document open to the repainted window (goal under 150 ms).
// Median and worst of several rounds, in milliseconds.
//   bench_hub_settings [FOLDER]   the library in FOLDER instead of the generated one
#include "BenchApp.h"
#include "BenchLibrary.h"
#include "hub/HubController.h"
#include "hub/HubModel.h"
#include "settings/SettingsView.h"
#include "style/Appearance.h"
#include "style/Faces.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace lumera;

namespace {

constexpr int libraryDocuments = 20;
constexpr int wordsEach = 50000;
constexpr int paragraphWords = 120;
constexpr int rounds = 15;

void settle() {
    QTest::qWait(50);
    QApplication::processEvents();
}

// Draws the window whole, as the window system asks for it after a change.
void paint(QWidget& window) {
    QImage image(window.size() * window.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(window.devicePixelRatio());
    QPainter painter(&image);
    window.render(&painter);
}

// `change` then the events it posts, then one paint: the time a reader waits to see it.
void time(const char* what, int goal, QWidget& window, const std::function<void()>& change,
          const std::function<void()>& between) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        change();
        QApplication::processEvents();
        paint(window);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        between();
        settle();
    }
    std::sort(times.begin(), times.end());
    std::printf("%-44s median %7.2f ms  worst %7.2f ms (goal under %d ms)\n", what,
                times[times.size() / 2], times.back(), goal);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir scratch;
    Faces::registerBundledFonts();
    AppearanceState::shared().setReduceMotion(true);
    const QString from =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : bench::library(libraryDocuments, wordsEach, paragraphWords);
    const auto lumera = bench::startedApp(from, scratch);
    if (!lumera) return 1;
    AppModel& model = lumera->model();
    HubController& hub = lumera->hub();
    const std::vector<LibrarySummary> items = model.library().items();

    QWidget* window = hub.hubWindow();
    window->resize(1440, 900);
    window->show();
    settle();

    // A long document open and shown: what the theme switch has to repaint.
    if (items.empty()) return 1;
    if (auto entry = model.store().loadEntry(items.front().id)) hub.open(*entry, 300, false, {});
    if (hub.model().tabs().empty()) {
        std::fprintf(stderr, "no reading tab opened\n");
        return 1;
    }
    const HubPlace page = HubPlace::tab(hub.model().tabs().front()->document());
    hub.model().go(page);
    QTest::qWait(1000);
    settle();

    time("settings opened, to first paint", 100, *window,
         [&] {
             hub.model().go(HubPlace::settings());
             if (!window->findChild<SettingsView*>()) std::fprintf(stderr, "settings did not show\n");
         },
         [&] { hub.model().go(page); });

    bool dark = false;
    time("theme switched over a long document, to paint", 150, *window,
         [&] {
             dark = !dark;
             AppearanceState::shared().setTheme(QString::fromLatin1(dark ? "dark" : "light"));
         },
         [] {});
    return 0;
}
