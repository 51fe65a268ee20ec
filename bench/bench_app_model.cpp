// Starting the app model on a library of 10,000 documents: from start() to the library list
// loaded, and the resident memory afterwards.

#include "BenchLibrary.h"
#include "shell/AppModel.h"
#include "shell/LibraryModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

using namespace lumera;

namespace {

constexpr int documents = 10000;

// Nothing to show: the model's view of the hub is all that starting needs.
class NoHub : public HubAccess {
public:
    std::vector<ReaderTab*> tabs() const override { return {}; }
    ReaderTab* open(const LibraryEntry&, int, bool, ReaderTab::Save) override { return nullptr; }
    HubPlace place() const override { return HubPlace::highlights(); }
    void go(const HubPlace&) override {}
    std::optional<QUuid> currentProject() const override { return std::nullopt; }
    std::optional<QUuid> lastProject() const override { return last; }
    void setLastProject(const std::optional<QUuid>& project) override { last = project; }
    QSet<QUuid> openProjects() const override { return {}; }
    void setOpenProjects(const QSet<QUuid>&) override {}
    QSet<QUuid> foldedFolders() const override { return {}; }
    void setFoldedFolders(const QSet<QUuid>&) override {}
    void setShowsSidebar(bool) override {}
    std::optional<HubRenaming> renaming() const override { return std::nullopt; }
    QString renameDraft() const override { return {}; }
    void endRename() override {}
    void startRenaming(const HubRenaming&, const QString&) override {}
    void setRenamesOnPage(bool) override {}
    void showLibrary() override {}
    void showSettings() override {}
    void showSetup() override {}

    std::optional<QUuid> last;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString path = bench::library(documents) + QStringLiteral("/library.sqlite");
    NoHub hub;
    AppModel::Parts parts;
    parts.store = std::make_unique<LibraryStore>(path);
    parts.hub = &hub;
    AppModel model(std::move(parts));

    QElapsedTimer timer;
    timer.start();
    bool loaded = false;
    double listed = 0;
    QObject::connect(&model.library(), &LibraryModel::itemsChanged, [&] {
        if (loaded) return;
        loaded = true;
        listed = double(timer.nsecsElapsed()) / 1e6;
    });
    [](AppModel& model) -> QCoro::Task<> { co_await model.start(); }(model);
    while (!loaded)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    std::printf("app model start to library list loaded (%zu documents): %.1f ms\n",
                model.library().items().size(), listed);
    std::printf("resident memory after: %.1f MB\n", double(bench::residentKilobytes()) / 1024.0);
    return 0;
}
