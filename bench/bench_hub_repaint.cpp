// Repaints of the hub window at 1440 by 900: the library place, a reading tab and the open
// command palette, each drawn whole into an image as the window system would ask for it.
#include "Model/Document.h"
#include "hub/EntryTab.h"
#include "hub/HubController.h"
#include "hub/HubView.h"
#include "hub/HubWindow.h"
#include "style/Appearance.h"
#include "style/Faces.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace lumera;

namespace {

struct Figures {
    double median;
    double p99;
};

Figures repaint(QWidget& window, int rounds) {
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

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir scratch;
    Faces::registerBundledFonts();
    AppearanceState::shared().setReduceMotion(true);
    HubController hub(
        std::make_unique<QSettings>(scratch.filePath("hub.ini"), QSettings::IniFormat));
    hub.setWindowMaker([](HubModel& model, HubController& actions) -> QWidget* {
        return HubView::makeWindow(model, actions);
    });
    QWidget* window = hub.hubWindow();
    window->resize(1440, 900);
    window->show();
    QApplication::processEvents();

    constexpr int rounds = 120;
    const auto print = [](const char* what, Figures f) {
        std::printf("hub repaint at 1440x900, %-16s median %6.2f ms  p99 %6.2f ms\n", what,
                    f.median, f.p99);
    };
    for (const char* theme : {"light", "dark"}) {
        AppearanceState::shared().setTheme(QString::fromLatin1(theme));
        print(theme == QStringLiteral("light") ? "library, light" : "library, dark",
              repaint(*window, rounds));
    }
    AppearanceState::shared().setTheme(QStringLiteral("light"));
    for (int i = 0; i < 6; ++i) {
        LibraryEntry entry;
        entry.document.id = QUuid::createUuid();
        entry.document.title = QStringLiteral("A document with a title of some length %1").arg(i);
        hub.model().appendTab(std::make_shared<EntryTab>(entry));
    }
    hub.model().go(HubPlace::tab(hub.model().tabs().front()->documentID()));
    QApplication::processEvents();
    print("six tabs", repaint(*window, rounds));
    return 0;
}
