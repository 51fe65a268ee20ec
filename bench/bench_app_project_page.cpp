// The project page on a project of 5,000 documents in 100 folders, as the window pays for
// it on the main thread:
//   - the listing of the project's page and of one folder's page (each drawing builds one);
//   - a filter typed one key at a time, the listing built and the rows model given it;
//   - every row of a folder of 1,000 documents chosen and deleted through the app, with the
//     page on screen, watching the longest the main thread went without turning.
// Best of several rounds, in milliseconds.

#include "BenchSupport.h"
#include "hub/HubController.h"
#include "project/PageRowsModel.h"
#include "project/ProjectListing.h"
#include "library/LibraryModel.h"
#include "shell/LumeraApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

using namespace lumera;

namespace {

constexpr int documentCount = 5000;
constexpr int folderCount = 100;
constexpr int deletedCount = 1000;

struct Made {
    QUuid project;
    QUuid bigFolder; // holds the documents that are deleted
    QUuid someFolder;
};

// 99 folders of 40 documents (a third of them nested one level down), and one folder of
// 1,000; the rest at the project's top.
Made fill(LibraryStore& store) {
    Made made;
    const Date when = Date::fromUnixSeconds(1'700'000'000);
    made.project = store.createProject(QStringLiteral("Big"), 0, when).id;
    std::vector<QUuid> folders;
    for (int f = 0; f < folderCount; ++f) {
        const std::optional<QUuid> parent =
            f % 3 == 2 ? std::optional(folders[std::size_t(f - 1)]) : std::nullopt;
        folders.push_back(store.createFolder(QStringLiteral("Folder %1").arg(f), made.project,
                                             parent, when).id);
    }
    made.bigFolder = folders.back();
    made.someFolder = folders[3];
    for (int d = 0; d < documentCount; ++d) {
        LibraryEntry entry;
        entry.document.id = QUuid::createUuid();
        entry.document.title = QStringLiteral("Document %1 about rivers and gauges").arg(d);
        entry.document.createdAt = Date::fromUnixSeconds(1'700'000'000 + d);
        store.save(entry, made.project);
        std::optional<QUuid> folder;
        if (d < deletedCount)
            folder = made.bigFolder;
        else if (d % 5 != 0)
            folder = folders[std::size_t(d % (folderCount - 1))];
        if (folder) store.moveDocument(entry.document.id, made.project, folder);
    }
    return made;
}

template <class T> void finish(QCoro::Task<T> task) {
    bool done = false;
    [](QCoro::Task<T> task, bool& done) -> QCoro::Task<> {
        co_await std::move(task);
        done = true;
    }(std::move(task), done);
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QTemporaryDir scratch;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch.filePath("settings"));
    const QString support = scratch.filePath("support");
    Made made;
    {
        auto store = LibraryStore::inDirectory(support);
        made = fill(*store);
    }
    LumeraApp lumera(support);
    AppModel& model = lumera.model();
    HubController& hub = lumera.hub();
    finish(model.start());
    const std::vector<LibrarySummary>& library = model.library().items();
    const Project project = *model.projects().project(made.project);

    const double whole = bench::bestSeconds([&] {
        ProjectListing(project, std::nullopt, library, LibrarySort::opened, {});
    });
    const double folder = bench::bestSeconds([&] {
        ProjectListing(project, made.someFolder, library, LibrarySort::opened, {});
    });
    std::printf("listing %zu documents in %zu folders: project page %.2f ms, folder page %.2f ms "
                "(goal under 20 ms)\n",
                library.size(), project.folders.size(), whole * 1000, folder * 1000);

    // Each key of "gauges 42" in turn, the rows model taking each listing.
    PageRowsModel rows;
    rows.setListing(ProjectListing(project, std::nullopt, library, LibrarySort::opened, {}), {});
    const QString typed = QStringLiteral("gauges 42");
    double slowest = 0;
    for (int length = 1; length <= typed.size(); ++length) {
        const QString filter = typed.left(length);
        slowest = std::max(slowest, bench::bestSeconds([&] {
            rows.setListing(ProjectListing(project, std::nullopt, library, LibrarySort::opened, filter),
                            filter);
        }));
    }
    std::printf("filtering the project page, slowest key of \"%s\": %.2f ms (goal under 10 ms)\n",
                qPrintable(typed), slowest * 1000);

    // The folder's page on screen, every row chosen, then deleted.
    QWidget* window = hub.hubWindow();
    window->resize(1280, 800);
    hub.bringForward();
    hub.model().go(HubPlace::folder(made.bigFolder, made.project));
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();
    const auto listing = model.projects().listing(hub.model());
    PageChoice all;
    all.chooseAll(listing->rowIDs());
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.elapsed(), longest = 0, longestAt = 0;
    int stalls = 0;
    QTimer beat;
    beat.setInterval(5);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (now - last > 50) ++stalls;
        if (now - last > longest) {
            longest = now - last;
            longestAt = now;
        }
        last = now;
    });
    const qint64 chosenAt = clock.elapsed();
    beat.start();
    hub.model().setPageChoice(all);
    QCoreApplication::processEvents();
    const qint64 choosing = clock.elapsed() - chosenAt;
    hub.model().setConfirmingDelete(true);
    const qint64 startedAt = clock.elapsed();
    finish(model.projects().deleteChosen(hub.model()));
    const qint64 deleting = clock.elapsed() - startedAt;
    beat.stop();
    std::printf("choosing %zu rows: %lld ms; deleting them: %.1f s in all, longest main-thread "
                "stall %lld ms at %.1f s (goal under 50 ms), %d stalls over 50 ms, %zu documents left\n",
                listing->rows.size(), static_cast<long long>(choosing), double(deleting) / 1000,
                static_cast<long long>(longest), double(longestAt - startedAt) / 1000, stalls,
                model.library().items().size());
    return 0;
}
