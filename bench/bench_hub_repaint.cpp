// Repaints of the hub window at 1440 by 900 over a library of 10,000 documents: the library
// place, real reading tabs, and the command palette open with rows shown, each drawn whole
// into an image as the window system would ask for it. Median and 99th percentile in
// milliseconds; the goal for each is under 16 ms.
//   bench_hub_repaint [FOLDER]   the library in FOLDER instead of the generated one
#include "BenchApp.h"
#include "BenchLibrary.h"
#include "hub/HubController.h"
#include "hub/HubPalette.h"
#include "hub/HubPaletteView.h"
#include "style/Appearance.h"
#include "style/Faces.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace lumera;

namespace {

constexpr int libraryDocuments = 10000;
constexpr int rounds = 120;

struct Figures {
    double median;
    double p99;
};

Figures repaint(QWidget& window) {
    QImage image(window.size() * window.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(window.devicePixelRatio());
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        QPainter painter(&image);
        window.render(&painter);
        painter.end();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[std::min(times.size() - 1, times.size() * 99 / 100)]};
}

void print(const char* what, Figures f) {
    std::printf("hub repaint at 1440x900, %-28s median %6.2f ms  p99 %6.2f ms\n", what, f.median,
                f.p99);
}

void settle() {
    QTest::qWait(50);
    QApplication::processEvents();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir scratch;
    Faces::registerBundledFonts();
    AppearanceState::shared().setReduceMotion(true);
    const QString from =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : bench::library(libraryDocuments);
    const auto lumera = bench::startedApp(from, scratch);
    if (!lumera) return 1;
    AppModel& model = lumera->model();
    HubController& hub = lumera->hub();
    const std::vector<LibrarySummary> items = model.library().items();

    QWidget* window = hub.hubWindow();
    window->resize(1440, 900);
    window->show();
    settle();

    for (const char* theme : {"light", "dark"}) {
        AppearanceState::shared().setTheme(QString::fromLatin1(theme));
        settle();
        print(theme == QStringLiteral("light") ? "library, light" : "library, dark",
              repaint(*window));
    }
    AppearanceState::shared().setTheme(QStringLiteral("light"));

    // Six real reading tabs, the first one shown.
    for (std::size_t t = 0; t < std::min<std::size_t>(6, items.size()); ++t)
        if (auto entry = model.store().loadEntry(items[t].id)) hub.open(*entry, 300, false, {});
    if (hub.model().tabs().empty()) {
        std::fprintf(stderr, "no reading tab opened\n");
        return 1;
    }
    hub.model().go(HubPlace::tab(hub.model().tabs().front()->document()));
    settle();
    print("reading tab of six", repaint(*window));

    // The palette over the reading tab: empty, then with a word typed and its rows found.
    hub.openPalette();
    settle();
    auto* view = window->findChild<HubPaletteView*>();
    auto* field = view ? view->findChild<QLineEdit*>() : nullptr;
    if (!field) {
        std::fprintf(stderr, "the palette did not open\n");
        return 1;
    }
    print("palette open, no query", repaint(*window));
    const QString word = items.front().title.section(QLatin1Char(' '), 0, 0);
    field->setText(word.left(3));
    if (!QTest::qWaitFor([&] { return !view->palette().searching(); }, 10000)) {
        std::fprintf(stderr, "the palette's search did not end\n");
        return 1;
    }
    settle();
    print("palette open, rows found", repaint(*window));
    hub.closePalette();
    settle();
    return 0;
}
