#include "shell/AppHubServices.h"

#include "hub/HubController.h"
#include "panes/ReadingTab.h"
#include "hub/HubModel.h"
#include "shell/AppModel.h"
#include "shell/CaptureModel.h"
#include "shell/LibraryModel.h"

#include <QCoroTimer>
#include <QPointer>


namespace lumera {

AppHubServices::AppHubServices(AppModel& model, HubController& hub, CaptureModel& capture)
    : model(model), hub(hub), capture(capture), host(model) {}

// The hub's tabs may outlive the app model: none may reach for it afterwards.
AppHubServices::~AppHubServices() {
    for (const auto& made : sessions)
        if (const auto tab = made.lock())
            tab->setHost(nullptr);
}

const std::vector<LibrarySummary>& AppHubServices::libraryItems() const {
    return model.library().items();
}
const std::vector<Project>& AppHubServices::projects() const { return model.projects(); }
LibraryStore& AppHubServices::store() { return model.store(); }
void AppHubServices::report(const QString& sentence) { model.report(sentence); }

// Answered from the open tabs: a load from the store here would hold the main thread on
// the store's queue. Rows that are not open go through open(row), which awaits the load.
std::optional<LibraryEntry> AppHubServices::entry(const QUuid& document) {
    const auto open = model.tabs(document);
    if (!open.empty())
        return open.front()->item();
    model.report(QStringLiteral("That document isn't open."));
    return std::nullopt;
}

void AppHubServices::open(const LibraryEntry& entry, bool activate) { model.open(entry, activate); }

namespace {

// Once the hub holds the tab: the opening is stored, the session gets the section reads
// as they are now, then what changed in what it cites and where it came from. A free
// function, since the services may go while it waits; it holds only a guarded pointer to
// the app model.
QCoro::Task<> noteOpened(QPointer<AppModel> model, QUuid document) {
    auto later = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await later;
    if (!model)
        co_return;
    const auto open = model->tabs(document);
    if (open.empty())
        co_return;
    const Date at = systemNow();
    LibraryModel::Write opened = [document, at](LibraryStore& store) {
        store.noteOpened(document, at);
    };
    auto recording = model->library().recordReading(document, open.front(), std::move(opened));
    co_await recording;
    if (!model)
        co_return;
    auto checking = model->checkOpened(document);
    co_await checking;
}

} // namespace

std::shared_ptr<HubSession> AppHubServices::makeSession(const LibraryEntry& entry, int wpm) {
    auto tab = std::make_shared<ReadingTab>(entry, wpm);
    tab->setHost(&host);
    std::erase_if(sessions, [](const auto& made) { return made.expired(); });
    sessions.push_back(tab);
    noteOpened(QPointer<AppModel>(&model), entry.document.id);
    return tab;
}

void AppHubServices::openNext(const HubSession& after) { model.openNext(after.documentID()); }
void AppHubServices::openSource(const SourceRef& source) { model.openSource(source); }

// The hub asks for the page of its own place.
std::optional<ProjectListing> AppHubServices::listing(const HubPlace&) {
    return model.listing(hub.model());
}

void AppHubServices::open(const QUuid& row) { model.open(row); }
void AppHubServices::openSummary(const LibrarySummary& row) { model.openSummary(row); }

void AppHubServices::deleteChosen() { model.deleteChosen(hub.model()); }

void AppHubServices::endRenaming(bool commit) { model.endRenaming(commit); }

void AppHubServices::importFiles() { model.chooseFilesToImport(hub.window()); }
void AppHubServices::importFolders() { model.chooseFolderToImport(hub.window()); }
void AppHubServices::newProject() { model.newProject(std::nullopt, true); }
void AppHubServices::chooseFilesToAdd(const QUuid& project) {
    model.chooseFilesToAdd(project, std::nullopt, hub.window());
}
void AppHubServices::move(const QUuid& document, const QUuid& project) {
    model.move(document, project, std::nullopt);
}
void AppHubServices::deleteProject(const Project& project, const std::optional<QUuid>& movingTo) {
    model.deleteProject(project.id, movingTo);
}
void AppHubServices::forget(const LibrarySummary& document) { model.deleteDocument(document.id); }
QString AppHubServices::resumeShortcutLabel() const { return model.shortcuts().resume; }

bool AppHubServices::closeCaptureCardInWindow() {
    if (!capture.feedback() || !capture.inWindow())
        return false;
    capture.hide();
    return true;
}

std::optional<LibrarySummary> AppHubServices::nextDocument(const QUuid& after) const {
    return model.library().next(after);
}
void AppHubServices::openDocument(const QUuid& document) { model.open(document); }
void AppHubServices::leaveReader() { hub.leaveReader(); }
std::optional<QString> AppHubServices::homeProject(const QUuid& document) const {
    const auto home = Project::home(document, model.projects());
    return home ? std::optional<QString>(home->name) : std::nullopt;
}
bool AppHubServices::foldsPanes() const { return hub.model().foldsPanes(); }
bool AppHubServices::showsCompanionColumn() const { return hub.model().showsCompanionColumn(); }
ReadingDesk AppHubServices::readingDesk() const {
    return hub.model().readingDesk(hub.model().notesShare());
}

} // namespace lumera
