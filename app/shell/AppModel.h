#pragma once

#include "Import/BulkImport.h"
#include "Library/LibraryStore.h"
#include "Library/Projects/Project.h"
#include "Model/Clock.h"
#include "Model/SectionPlan.h"
#include "Reading/ReadingPlan.h"
#include "capture/CaptureDisplay.h"
#include "capture/SelectionCapture.h"
#include "forgetting/ForgettingModel.h"
#include "highlights/LibraryHighlights.h"
#include "hub/HubNavigation.h"
#include "notices/NoticeModel.h"
#include "plans/PlansModel.h"
#include "platform/AwaitedWork.h"
#include "projects/ProjectsModel.h"
#include "shell/AppSettings.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace lumera {

class AgentLink;
class ImportModel;
class LibraryModel;
class MemoryGate;
class OpeningModel;
class UpdateModel;
class WrittenPages;

// The one application-wide model: it owns the store and the feature models, each in a room
// of its own, ties them to one another and starts them; the actions are the models' own.
// Main thread only; every store call leaves the main thread and is awaited, so the window
// never waits on the store's queue.
class AppModel : public QObject {
    Q_OBJECT
public:
    // What is not made here until the window's own pieces exist: the hub, the capture card,
    // the frontmost program, the selection grab and the Accessibility trust.
    struct Parts {
        std::unique_ptr<LibraryStore> store;
        // The application's one clock: whatever the models store is dated by it.
        Clock clock = systemClock();
        HubNavigation* hub = nullptr;
        CaptureDisplay* capture = nullptr;
        std::function<std::optional<qint64>()> frontmostApp = [] { return std::nullopt; };
        std::function<bool()> readTrust;
        SelectionCapture::SelectionGrab grabSelection;
        // Asks the reader to let the program read selections.
        std::function<void()> askForAccessibility;
        // Starts the application's end of the agent socket; runs last in start().
        std::function<void()> listenForAgents;
        // From start() on, runs its argument each time an application comes to the front.
        std::function<void(std::function<void()>)> watchActivation;
        // Reads a file of the import queue; the importer when none.
        BulkImport::Read readFile;
    };

    explicit AppModel(Parts parts, QObject* parent = nullptr);
    ~AppModel() override;

    LibraryStore& store() { return *store_; }
    const Clock& clock() const { return clock_; }
    LibraryModel& library();
    // The bulk-import queue and its work.
    ImportModel& bulk() { return *bulk_; }
    // Opening documents and files, adding files and linking folders.
    OpeningModel& opening() { return *opening_; }
    // The written pages: answers filed as pages, their sources and freshness.
    WrittenPages& pages() { return *pages_; }
    UpdateModel& updates() { return *updates_; }
    MemoryGate& memoryGate() { return *memoryGate_; }
    HubNavigation& hub() { return *hub_; }
    // The capture card; none where no card is shown.
    CaptureDisplay* captureCard() { return captureCard_; }
    // Reading selections and handed-over text, with the Accessibility trust they need.
    SelectionCapture& capture() { return *capture_; }
    NoticeModel& notices() { return notices_; }
    LibraryHighlights& highlights() { return *highlights_; }
    PlansModel& plans();
    ProjectsModel& projects() { return *projects_; }
    const ProjectsModel& projects() const { return *projects_; }
    ForgettingModel& forgetting() { return *forgetting_; }

    // Opens the library off the main thread, then loads the lists, starts the background
    // work and, last, lets agents in. The returned task may be dropped.
    QCoro::Task<> start();
    // From start() until the library, projects and highlights are loaded, or the store failed.
    bool isLoading() const { return started_ && !loaded_; }

    // Lets the background work go (a backfill, the import loop between files) so that the
    // quit's wait for the pool is short; what is left resumes at the next start.
    void stopBackgroundWork();

    // The agents' end of the socket and the lists their tools work on.
    AgentLink& agents() { return *agents_; }

signals:
    // The library model's list changed.
    void libraryChanged();
    // The lists the window shows are loaded, or the store could not be opened.
    void listsLoaded();

private:
    void finishLoading();
    // Store work at the usual priority; storeWork says why its inputs travel beside it.
    template <class Work, class... Inputs> auto onStore(Work work, Inputs... inputs) {
        return storeWork(this, *store_, QThread::NormalPriority, work, std::move(inputs)...);
    }

    // First in, last out: whatever the others report meanwhile lands on it.
    NoticeModel notices_;
    std::unique_ptr<LibraryStore> store_;
    Clock clock_;
    HubNavigation* hub_;
    CaptureDisplay* captureCard_;
    std::function<void()> listenForAgents_;

    std::unique_ptr<LibraryHighlights> highlights_;
    std::unique_ptr<ProjectsModel> projects_;
    std::unique_ptr<LibraryModel> library_;
    std::unique_ptr<UpdateModel> updates_;
    std::unique_ptr<MemoryGate> memoryGate_;
    bool started_ = false;
    bool loaded_ = false;
    std::unique_ptr<AgentLink> agents_;
    std::unique_ptr<PlansModel> plans_;
    // Made last, gone first: each holds the models above.
    std::unique_ptr<ImportModel> bulk_;
    std::unique_ptr<OpeningModel> opening_;
    std::unique_ptr<WrittenPages> pages_;
    std::unique_ptr<ForgettingModel> forgetting_;
    std::unique_ptr<SelectionCapture> capture_;
};

} // namespace lumera
