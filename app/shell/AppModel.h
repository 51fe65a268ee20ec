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
#include "forgetting/ForgettingModel.h"
#include "projects/ProjectsModel.h"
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
    ProjectsModel& projects() { return *projects_; }
    const ProjectsModel& projects() const { return *projects_; }
    ForgettingModel& forgetting() { return *forgetting_; }

    // Opens the library off the main thread, then loads the lists, starts the background
    // work and, last, lets agents in. The returned task may be dropped.
    QCoro::Task<> start();

    void showSettings(std::optional<SettingsTab> tab = std::nullopt);
    void showLibrary();

    // Observed state.
    bool accessibilityTrusted() const { return accessibilityTrusted_; }
    void setAccessibilityTrusted(bool trusted);
    const Shortcuts& shortcuts() const { return shortcuts_; }
    void setShortcuts(const Shortcuts& shortcuts);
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

    // Agent roads (AppModelAgentRoads.cpp).
    std::vector<LibrarySummary> documents();
    // The application's end of the agent socket, made on first use with this model as its
    // roads; stopAgents() closes the socket at quit.
    AgentModel& agents();
    void stopAgents();

    // Exclusions (AppModelExclusions.cpp).
    // True when the capture must not be kept; the card then names the exclusion.
    bool isExcluded(const std::optional<QString>& app, const std::optional<QUrl>& url);

signals:
    // The library model's list changed.
    void libraryChanged();
    void accessibilityTrustedChanged();
    void shortcutsChanged();
    void isCapturingChanged();

private:
    // Store work at the usual priority; storeWork says why its inputs travel beside it.
    template <class Work, class... Inputs> auto onStore(Work work, Inputs... inputs) {
        return storeWork(*store_, QThread::NormalPriority, work, std::move(inputs)...);
    }
    QCoro::Task<> captureSelection();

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

    std::unique_ptr<LibraryHighlights> highlights_;
    std::unique_ptr<ProjectsModel> projects_;
    bool accessibilityTrusted_ = false;
    Shortcuts shortcuts_;
    std::unique_ptr<LibraryModel> library_;
    std::unique_ptr<UpdateModel> updates_;
    std::unique_ptr<MemoryGate> memoryGate_;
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
    std::unique_ptr<ForgettingModel> forgetting_;
};

} // namespace lumera
