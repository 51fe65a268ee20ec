// Deleting 40 documents one after another in a library of 240 documents of 2,000 words, from
// the library's page on screen, as a reader clears out a project: each delete timed from the
// window's asking to the end of what the window waits for (the store's delete and the lists
// it reloads). Every delete should take at most twice what the first after the library
// opened did.
//   bench_app_deletes [DELETES]   default 40

#include "BenchApp.h"
#include "BenchSupport.h"
#include "forgetting/ForgettingModel.h"
#include "hub/HubController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace lumera;

namespace {

constexpr int deletesDocuments = 240;
constexpr int deletesWords = 2000;
constexpr int deletesParagraphWords = 100;

// Milliseconds until `task` ends, the event loop turning meanwhile as the window's does.
double deleteWaitMilliseconds(QCoro::Task<> task) {
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    [](QCoro::Task<> task, bool& done) -> QCoro::Task<> {
        co_await std::move(task);
        done = true;
    }(std::move(task), done);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int deletes = argc > 1 ? std::atoi(argv[1]) : 40;
    const QString library = bench::library(deletesDocuments, deletesWords, deletesParagraphWords);
    QTemporaryDir scratch;
    auto app = bench::startedApp(library, scratch);
    if (!app) return 1;
    HubController& hub = app->hub();
    hub.hubWindow()->resize(1280, 800);
    hub.bringForward();
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();

    std::vector<QUuid> ids;
    for (const LibrarySummary& item : app->model().library().items()) ids.push_back(item.id);
    std::vector<double> times;
    for (int index = 0; index < deletes && index < int(ids.size()); ++index)
        times.push_back(deleteWaitMilliseconds(
            app->model().forgetting().deleteDocument(ids[std::size_t(index)])));
    if (times.empty()) return 1;
    const double first = times.front();
    const double worst = *std::max_element(times.begin(), times.end());
    std::vector<double> late(times.begin() + std::min<std::ptrdiff_t>(20, std::ssize(times)),
                             times.end());
    std::printf("%zu deletes in a row from the window, %d documents of %d words\n", times.size(),
                deletesDocuments, deletesWords);
    std::printf("%-40s %8.1f ms\n", "the first delete", first);
    if (!late.empty())
        std::printf("%-40s %8.1f ms  %.1fx the first\n", "deletes 21 on, median",
                    bench::median(late), bench::median(late) / first);
    std::printf("the slowest delete %.1f ms: %.2fx the first (goal at most 2x)\n", worst,
                worst / first);
    std::printf("%zu documents left\n", app->model().library().items().size());
    return 0;
}
