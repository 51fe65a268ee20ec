#pragma once

#include "Library/LibraryStore.h"
#include "Library/Projects/Project.h"
#include "Model/Clock.h"
#include "Model/SectionPlan.h"
#include "Reading/ReadingPlan.h"
#include "capture/CaptureSeam.h"
#include "capture/Captured.h"
#include "highlights/LibraryHighlights.h"
#include "notices/NoticeModel.h"
#include "plans/PlansModel.h"
#include "project/ProjectListing.h"
#include "platform/AwaitedWork.h"
#include "shell/AppSettings.h"
#include "hub/HubAccess.h"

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

class AgentModel;
class AppModelAgentRoads;
class HubModel;
class ImportModel;
class LibraryModel;
class MemoryGate;
class OpeningModel;
class UpdateModel;
class WrittenPages;

// The one application-wide model: it owns the store and the feature models, carries the
// projects, and runs the app-wide actions. Main thread only;
// every store call leaves the main thread and is awaited, so the window never waits on the
// store's queue.
class AppModel : public QObject {
    Q_OBJECT
public:
    // The display texts of the two global shortcuts.
    struct Shortcuts {
        QString selection;
        QString resume;
        friend bool operator==(const Shortcuts&, const Shortcuts&) = default;
    };

    using Captured = lumera::Captured;
    // Reads the selection of the program in front; none when nothing is selected.
    using SelectionGrab = std::function<QCoro::Task<std::optional<Captured>>()>;

    // What is not made here until the window's own pieces exist: the hub, the capture card,
    // the frontmost program, the selection grab and the Accessibility trust.
    struct Parts {
        std::unique_ptr<LibraryStore> store;
        // The application's one clock: whatever the models store is dated by it.
        Clock clock = systemClock();
        HubAccess* hub = nullptr;
        CaptureDisplay* capture = nullptr;
        std::function<std::optional<qint64>()> frontmostApp = [] { return std::nullopt; };
        std::function<bool()> readTrust;
        SelectionGrab grabSelection;
        // Asks the reader to let the program read selections.
        std::function<void()> askForAccessibility;
        // Starts the application's end of the agent socket; runs last in start().
        std::function<void()> listenForAgents;
        // From start() on, runs its argument each time an application comes to the front.
        std::function<void(std::function<void()>)> watchActivation;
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
    HubAccess& hub() { return *hub_; }
    CaptureDisplay* capture() { return capture_; }
    NoticeModel& notices() { return notices_; }
    LibraryHighlights& highlights() { return *highlights_; }
    PlansModel& plans();

    // Opens the library off the main thread, then loads the lists, starts the background
    // work and, last, lets agents in. The returned task may be dropped.
    QCoro::Task<> start();

    void showSettings(std::optional<SettingsTab> tab = std::nullopt);
    void showLibrary();

    // Shown at start while a forget cut short could not be finished; it is tried again at
    // the next start.
    static constexpr const char* unfinishedForgetSentence =
        "Couldn't finish forgetting everything you asked. Lumera tries again at the next start";

    // Observed state.
    const std::vector<Project>& projects() const { return projects_; }
    void setProjects(std::vector<Project> projects);
    bool accessibilityTrusted() const { return accessibilityTrusted_; }
    void setAccessibilityTrusted(bool trusted);
    const Shortcuts& shortcuts() const { return shortcuts_; }
    void setShortcuts(const Shortcuts& shortcuts);
    bool forgetting() const { return forgetting_; }
    void setForgetting(bool forgetting);
    bool isCapturing() const { return isCapturing_; }
    void setCapturing(bool capturing);

    // Re-reads the Accessibility trust off the main thread.
    QCoro::Task<> refreshAccessibility();
    // Asks the desktop to let the program read selections.
    void askForAccessibility();
    // Keeps the trust current, re-reading it every `trustWatchInterval`, until `stop` is
    // requested; the views that ask the reader for it run one while they show.
    QCoro::Task<> watchAccessibility(std::stop_token stop);
    std::chrono::milliseconds trustWatchInterval{1000};

    // Opening what comes from outside (AppModelOpening.cpp). One capture at a time.
    void readSelection();
    QCoro::Task<> readCaptured(Captured captured, Source::Kind kind);
    // Text another program handed over: the exclusions apply as to a capture, then it is
    // stored and opened. Answers the sentence the other program is told on a refusal.
    std::optional<QString> readHandedOver(const Captured& captured);
    static Document importText(const std::optional<QString>& html,
                               const std::optional<QString>& text,
                               const std::optional<QString>& app, Source::Kind kind,
                               const Clock& clock);

    // Projects and folders (AppModelProjects.cpp).
    std::optional<Project> project(const QUuid& id) const;
    QCoro::Task<> reloadProjects();
    QCoro::Task<> endRenaming(bool commit);
    // Whether keeping the draft would change the target's name.
    bool renames(const HubRenaming& target, const QString& draft) const;
    QCoro::Task<> newProject(std::optional<QUuid> moving, bool rename);
    QCoro::Task<std::optional<Project>> addProject(QString name);
    QCoro::Task<Project> createProject(QString name);
    QCoro::Task<> newFolder(QUuid project, std::optional<QUuid> parent);
    QCoro::Task<> move(QUuid document, QUuid project, std::optional<QUuid> folder);
    QCoro::Task<> deleteFolder(QUuid folder);
    QCoro::Task<> deleteProject(QUuid project, std::optional<QUuid> movingTo);
    QCoro::Task<bool> moveDropped(QStringList ids, QUuid project, std::optional<QUuid> folder);
    QCoro::Task<> changeProjects(std::function<void(LibraryStore&)> change);

    // The project page's listing and its actions on the chosen rows (AppModelPage.cpp).
    // The hub model gives the place, sort, filter and choice.
    std::optional<ProjectListing> listing(const HubModel& hub) const;
    std::vector<ProjectListing::Row> chosenRows(const HubModel& hub) const;
    // Deletes from the last row to the first; the choice is emptied first.
    QCoro::Task<> deleteChosen(HubModel& hub);
    QCoro::Task<> moveChosen(HubModel& hub, QUuid project, std::optional<QUuid> folder);
    bool anyChosenUnread(const HubModel& hub) const;
    QCoro::Task<> toggleChosenRead(HubModel& hub);
    QCoro::Task<> renameOnPage(Project project, std::optional<ProjectFolder> folder);
    QCoro::Task<> newFolderOnPage(QUuid project, std::optional<QUuid> parent);

    // Agent roads (AppModelAgentRoads.cpp): changes reload before they return and throw
    // the store's error back to the agent instead of showing it.
    const std::vector<Project>& agentProjects() const { return projects_; }
    std::vector<LibrarySummary> documents();
    QCoro::Task<Project> makeProject(QString name);
    QCoro::Task<ProjectFolder> makeFolder(QString name, QUuid project, std::optional<QUuid> parent);
    QCoro::Task<> renameFolder(QUuid folder, QString name);
    QCoro::Task<> moveDocument(QUuid document, QUuid project, std::optional<QUuid> folder);
    // The application's end of the agent socket, made on first use with this model as its
    // roads; stopAgents() closes the socket at quit.
    AgentModel& agents();
    void stopAgents();

    // Forgetting and exclusions (AppModelForgetting.cpp). Every forget quiets the work that
    // could write meanwhile, runs its store operation off the main thread and reloads.
    // The forget actions: the task may be dropped. Forgetting everything runs `then` once
    // the store has forgotten, and does not restart a stopped import.
    QCoro::Task<> forgetHighlight(QUuid id);
    // The document and the pages written from it; nothing is touched when what it would
    // take along cannot be read.
    QCoro::Task<> forget(QUuid document);
    QCoro::Task<> forgetRemovedDocumentsHighlights();
    QCoro::Task<> forgetAll(std::function<QCoro::Task<>()> then = {});
    // Forgets everything, then erases the settings, leaves the login entry and starts the
    // program anew; Setup shows when no new start could be arranged.
    QCoro::Task<> eraseAndRestart();
    QCoro::Task<bool> settleWork(bool stoppingImports);
    QCoro::Task<> runForget(bool stoppingImports, bool resumingImports,
                            std::function<void(LibraryStore&)> work,
                            std::function<QCoro::Task<>()> then = {});
    // Before a document and the pages written from it are forgotten: each open tab saves its
    // place, stops its margin's work, then closes without writing again, and the rows leave
    // the list. The next forget waits for the stopped work.
    void closeForForgetting(const std::vector<QUuid>& documents);
    void reportNothingForgotten();
    // True when the capture must not be kept; the card then names the exclusion.
    bool isExcluded(const std::optional<QString>& app, const std::optional<QUrl>& url);
    std::chrono::milliseconds settlePoll{50};

    // Deleting (AppModelPages.cpp).
    QCoro::Task<> deleteDocument(QUuid id);

signals:
    // The library model's list changed.
    void libraryChanged();
    void projectsChanged();
    void accessibilityTrustedChanged();
    void shortcutsChanged();
    void forgettingChanged();
    void isCapturingChanged();

private:
    // Store work at the usual priority; storeWork says why its inputs travel beside it.
    template <class Work, class... Inputs> auto onStore(Work work, Inputs... inputs) {
        return storeWork(*store_, QThread::NormalPriority, work, std::move(inputs)...);
    }
    // Runs a store change, then reloads the projects (and the highlights when documents
    // moved) whatever came of it; gives the change's error.
    struct Outcome {
        std::exception_ptr failure;
    };
    QCoro::Task<Outcome> changeReloading(std::function<void(LibraryStore&)> change,
                                         bool highlightsMove);
    QCoro::Task<> captureSelection();
    // Opens the folder's project in the sidebar and unfolds the folders above it.
    void revealFolder(const Project& project, const ProjectFolder& folder);

    // First in, last out: whatever the others report meanwhile lands on it.
    NoticeModel notices_;
    std::unique_ptr<LibraryStore> store_;
    Clock clock_;
    HubAccess* hub_;
    CaptureDisplay* capture_;
    std::function<bool()> readTrust_;
    std::function<void()> listenForAgents_;
    std::function<void(std::function<void()>)> watchActivation_;
    SelectionGrab grabSelection_;
    std::function<void()> askForAccessibility_;

    std::vector<Project> projects_;
    std::unique_ptr<LibraryHighlights> highlights_;
    bool accessibilityTrusted_ = false;
    Shortcuts shortcuts_;
    std::unique_ptr<LibraryModel> library_;
    std::unique_ptr<UpdateModel> updates_;
    std::unique_ptr<MemoryGate> memoryGate_;
    bool forgetting_ = false;
    // The margin work of tabs closed for a forget, which that forget waits for.
    std::vector<MarginTask> closedMargins_;
    bool isCapturing_ = false;
    bool started_ = false;
    // The agent model holds the roads: it goes first.
    std::unique_ptr<AppModelAgentRoads> agentRoads_;
    std::unique_ptr<AgentModel> agents_;
    std::unique_ptr<PlansModel> plans_;
    // Made last, gone first: each holds the models above.
    std::unique_ptr<ImportModel> bulk_;
    std::unique_ptr<OpeningModel> opening_;
    std::unique_ptr<WrittenPages> pages_;
};

} // namespace lumera
