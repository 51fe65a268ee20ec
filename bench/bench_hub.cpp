// The hub's per-keystroke and per-switch costs on a library of 10,000 documents:
//   - the palette's rows rebuilt for each key typed (what the window pays on the main
//     thread), and how long the library search takes to answer off it;
//   - the palette's view typed into: its list laid out and drawn again for each key;
//   - switching between 50 open tabs, and between places with history.
// Median and 99th percentile of each, in milliseconds; the goal for each is under 16 ms,
// but for the palette's rows per keystroke, filtered as the reader types: under 10 ms.
//   bench_hub [FOLDER]   the library in FOLDER instead of the generated one

#include "BenchApp.h"
#include "BenchLibrary.h"
#include "hub/HubPalette.h"
#include "hub/HubPaletteView.h"
#include "library/LibraryModel.h"
#include "shell/LumeraApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace lumera;

namespace {

constexpr int libraryDocuments = 10000;
constexpr int switches = 2000;
constexpr int openTabs = 50;

struct Figures {
    std::vector<double> runs;
    void add(double ms) { runs.push_back(ms); }
    double at(double share) {
        std::sort(runs.begin(), runs.end());
        return runs[std::min(runs.size() - 1, std::size_t(share * double(runs.size())))];
    }
    void print(const char* what, int goalMs = 16) {
        std::printf("%-44s median %7.3f ms   p99 %7.3f ms (goal under %d ms)   (%zu runs)\n", what, at(0.5), at(0.99),
                    goalMs, runs.size());
    }
};

double msSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// Waits for the palette's search to answer, woken by the answer itself: a wait that looks
// every 10 ms would add up to 10 ms to every figure.
bool answered(HubPalette& palette) {
    QEventLoop loop;
    QObject::connect(&palette, &HubPalette::itemsChanged, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    QElapsedTimer waited;
    waited.start();
    while (palette.searching() && waited.elapsed() < 10000)
        loop.exec();
    return !palette.searching();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir scratch;
    const QString from = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : bench::library(libraryDocuments);
    const auto lumera = bench::startedApp(from, scratch);
    if (!lumera) return 1;
    AppModel& model = lumera->model();
    HubController& hub = lumera->hub();
    const std::vector<LibrarySummary> items = model.library().items();
    HubPalette palette(hub);

    // Typing words letter by letter, as a reader would.
    bench::Sequence sequence;
    Figures keystroke, answer;
    for (int typed = 0; typed < 60; ++typed) {
        const QString target = bench::word(sequence);
        palette.setQuery(QString());
        for (int length = 1; length <= target.size(); ++length) {
            QElapsedTimer timer;
            timer.start();
            palette.setQuery(target.left(length));
            palette.items();
            keystroke.add(msSince(timer));
            if (!answered(palette)) std::fprintf(stderr, "a search did not answer in 10 s\n");
            palette.items(); // the answer's rows, as the window draws them
            answer.add(msSince(timer));
        }
    }
    keystroke.print("palette rows per keystroke (main thread)", 10);
    answer.print("palette search answered per keystroke");

    // The same words typed into the palette's view: each key's rows taken, laid out and
    // drawn (the search's answer, when one is awaited, is let in untimed after).
    {
        HubPaletteView view(hub);
        view.resize(1232, 800);
        view.show();
        QLineEdit* field = view.findChild<QLineEdit*>();
        bench::Sequence again;
        Figures drawn;
        for (int typed = 0; typed < 60; ++typed) {
            const QString target = bench::word(again);
            field->clear();
            for (int length = 1; length <= target.size(); ++length) {
                QElapsedTimer timer;
                timer.start();
                field->setText(target.left(length));
                QCoreApplication::sendPostedEvents(); // the layout the new rows asked for
                view.grab();
                drawn.add(msSince(timer));
                if (!answered(view.palette())) std::fprintf(stderr, "a search did not answer\n");
            }
        }
        drawn.print("palette view laid out and drawn per keystroke");
    }

    // Switching among open tabs, then among places.
    for (int t = 0; t < openTabs; ++t)
        if (auto entry = model.store().loadEntry(items[std::size_t(t)].id))
            hub.open(*entry, 300, false, {});
    Figures tabs;
    for (int s = 0; s < switches; ++s) {
        QElapsedTimer timer;
        timer.start();
        hub.cycleTabs(s % 3 == 0 ? -1 : 1);
        hub.tick();
        tabs.add(msSince(timer));
    }
    tabs.print("switching tabs");

    Figures places;
    bool made = false;
    QUuid project;
    [](AppModel& model, bool& made, QUuid& project) -> QCoro::Task<> {
        QString name = QStringLiteral("Bench");
        project = (co_await model.projects().makeProject(std::move(name))).id;
        made = true;
    }(model, made, project);
    if (!QTest::qWaitFor([&] { return made; }, 10000)) {
        std::fprintf(stderr, "the project was not made\n");
        return 1;
    }
    const std::vector<HubPlace> rounds{HubPlace::project(project), HubPlace::highlights(),
                                       HubPlace::settings(), HubPlace::tab(items.front().id)};
    for (int s = 0; s < switches; ++s) {
        QElapsedTimer timer;
        timer.start();
        if (s % 5 == 4)
            hub.walk(-1);
        else
            hub.model().go(rounds[std::size_t(s) % rounds.size()]);
        hub.model().companionWidth();
        hub.model().readingDesk(hub.model().notesShare());
        places.add(msSince(timer));
    }
    places.print("switching places (with widths)");
    return 0;
}
