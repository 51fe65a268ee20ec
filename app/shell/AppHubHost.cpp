/*
 * Answers what the hub and its reading tabs ask of the application, by passing each question or
 * command to the app model, the hub, the capture model or the shortcuts. It makes the reading tabs
 * and remembers them weakly, which lets it find a tab again from its session and detach the tabs
 * when it is destroyed. Changes to the library are handed over as functions that run on the store,
 * so they carry copies of their arguments. Work that continues after a wait checks that the app
 * model still exists.
 */
#include "shell/AppHubHost.h"

#include "Library/LibraryStoreThreads.h"
#include "Platform/OwnedWait.h"
#include "agents/AgentConnections.h"
#include "agents/CLIStatus.h"
#include "capture/CaptureModel.h"
#include "commands/GlobalShortcuts.h"
#include "hub/HubController.h"
#include "hub/HubModel.h"
#include "hub/ReadingTab.h"
#include "imports/OpeningModel.h"
#include "margin/MarginThreads.h"
#include "pages/WrittenPages.h"
#include "platform/OpenPanel.h"
#include "platform/UpdateModel.h"
#include "reader/ReaderSettings.h"
#include "shell/AppModel.h"
#include "shell/HotKeys.h"
#include "library/LibraryModel.h"

#include <QPointer>
#include <QSettings>
#include <algorithm>


namespace lumera {

AppHubHost::AppHubHost(AppModel& model, HubController& hub, CaptureModel& capture,
                               const Commands& commands, const GlobalShortcuts& shortcuts)
    : model(model), hub(hub), capture(capture), commands_(commands), shortcuts_(shortcuts),
      host(model) {}

// The hub's tabs may outlive the app model: none may reach for it afterwards.
AppHubHost::~AppHubHost() {
    // The list holds weak pointers: a tab already gone is skipped, and lock keeps a living one in
    // place while its host is cleared.
    for (const auto& made : sessions)
        if (const auto tab = made.lock())
            tab->setHost(nullptr);
}

const std::vector<LibrarySummary>& AppHubHost::libraryItems() const {
    return model.library().items();
}
const std::vector<Project>& AppHubHost::projects() const { return model.projects().projects(); }
LibraryStore& AppHubHost::store() { return model.store(); }
void AppHubHost::report(const QString& sentence) { model.notices().report(sentence); }

// Answered from the open tabs: a load from the store here would hold the main thread on
// the store's queue. Rows that are not open go through open(row), which awaits the load.
std::optional<LibraryEntry> AppHubHost::entry(const QUuid& document) {
    const auto open = model.opening().tabs(document);
    if (!open.empty())
        return open.front()->item();
    // Nothing here means that the document is not open, not that the library lacks it.
    return std::nullopt;
}

void AppHubHost::open(const LibraryEntry& entry, bool activate) {
    model.opening().open(entry, activate);
}

namespace {

// Once the hub holds the tab: the opening is stored, the session gets the section reads
// as they are now, then what changed in what it cites and where it came from. A free
// function, since the services may go while it waits; it holds only a guarded pointer to
// the app model.
QCoro::Task<> noteOpened(QPointer<AppModel> model, QUuid document) {
    // A pause of zero still goes through the event loop. makeTab starts this before it has
    // returned the tab, so the hub can only take the tab in after this point, and the lookup below
    // would find nothing without the wait.
    auto later = pause(model.data(), std::chrono::milliseconds(0));
    co_await later;
    // The model may have been destroyed during a wait, so the guarded pointer is tested after each
    // one that is followed by more work.
    if (!model)
        co_return;
    const auto open = model->opening().tabs(document);
    // A tab that was closed again, or not taken in, by this time leaves no opening recorded.
    if (open.empty())
        co_return;
    // The time is read before the write is handed over, so a store that is busy does not make the
    // opening look later than it was.
    const Date at = model->clock()();
    LibraryModel::Write opened = [document, at](LibraryStore& store) {
        store.noteOpened(document, at);
    };
    auto recording = model->library().recordReading(document, open.front(), std::move(opened));
    co_await recording;
    if (!model)
        co_return;
    // The check of the pages starts once the recording is finished, not beside it.
    auto checking = model->pages().checkOpened(document);
    co_await checking;
}

// The projects reload whatever came of the move, its failure shows as the notice, and the
// highlights reload last, as they carry their folders.
QCoro::Task<> moveFolderReloading(QPointer<AppModel> model, QUuid folder, QUuid project,
                                  std::optional<QUuid> parent) {
    // The ids are captured by value, since the function can run after this scope has moved on.
    std::function<void(LibraryStore&)> change = [folder, project, parent](LibraryStore& store) {
        store.moveFolder(folder, project, parent);
    };
    auto changing = model->projects().changeProjects(std::move(change));
    co_await changing;
    if (!model) co_return;
    auto reloading = model->highlights().reloadHighlights();
    co_await reloading;
}

} // namespace

std::shared_ptr<ReadingTab> AppHubHost::makeTab(LibraryEntry entry, int wpm) {
    // The id is copied first because the next line moves the entry away.
    const QUuid id = entry.document.id;
    auto tab = std::make_shared<ReadingTab>(std::move(entry), wpm);
    tab->setHost(&host);
    // Entries of closed tabs are dropped each time a new one is made, so the list does not grow
    // with every document opened.
    std::erase_if(sessions, [](const auto& made) { return made.expired(); });
    sessions.push_back(tab);
    // The task is not awaited: a QCoro task starts at once and runs on after its handle is gone.
    // That is why the coroutine takes its arguments by value and the model as a guarded pointer.
    noteOpened(QPointer<AppModel>(&model), id);
    return tab;
}

void AppHubHost::openNext(const ReaderTab& after) {
    model.opening().openNext(after.document());
}
void AppHubHost::openSource(const SourceRef& source) { model.pages().openSource(source); }

// The hub asks for the page of its own place.
std::optional<ProjectListing> AppHubHost::listing(const HubPlace&) {
    return model.projects().listing(hub.model());
}

void AppHubHost::open(const QUuid& row) { model.opening().open(row); }
void AppHubHost::openSummary(const LibrarySummary& row) { model.opening().openSummary(row); }

// The chosen rows are not passed as a list; the projects model gets the hub's model, here and in
// the other calls on the chosen rows.
void AppHubHost::deleteChosen() { model.projects().deleteChosen(hub.model()); }
void AppHubHost::moveChosen(const QUuid& project, const std::optional<QUuid>& folder) {
    model.projects().moveChosen(hub.model(), project, folder);
}
bool AppHubHost::anyChosenUnread() const {
    return model.projects().anyChosenUnread(hub.model());
}
void AppHubHost::toggleChosenRead() { model.projects().toggleChosenRead(hub.model()); }
void AppHubHost::renameOnPage(const Project& project, const std::optional<ProjectFolder>& folder) {
    model.projects().renameOnPage(project, folder);
}

void AppHubHost::endRenaming(bool commit) { model.projects().endRenaming(commit); }

// The open panels belong to the window: the model hears only what was chosen.
void AppHubHost::chooseFilesToAdd(const QUuid& project, const std::optional<QUuid>& folder) {
    const auto chosen = OpenPanel::choose(OpenPanel::filesToAdd(), hub.window());
    // A panel closed without a choice gives an empty list, and then nothing is added.
    if (!chosen.empty()) model.opening().add(chosen, project, folder);
}
void AppHubHost::move(const QUuid& document, const QUuid& project,
                          const std::optional<QUuid>& folder) {
    model.projects().move(document, project, folder);
}
void AppHubHost::deleteProject(const Project& project, const std::optional<QUuid>& movingTo) {
    model.projects().deleteProject(project.id, movingTo);
}
void AppHubHost::forget(const LibrarySummary& document) {
    model.forgetting().forget(document.id);
}

void AppHubHost::setRead(const QUuid& document, bool read) {
    const auto open = model.library().sessions(document);
    // A document that is not open has no tab, so null is passed and the write goes ahead without
    // one. With several open, the first stands for the document.
    ReaderTab* tab = open.empty() ? nullptr : open.front();
    model.library().recordReading(document, tab, LibraryModel::readWrite(read, document, model.clock()()));
}

void AppHubHost::deleteDocument(const QUuid& document) {
    model.forgetting().deleteDocument(document);
}

void AppHubHost::movePage(const QUuid& page, const std::optional<QUuid>& under) {
    model.projects().changeProjects(
        [page, under](LibraryStore& store) { store.movePage(page, under); });
}

QCoro::Task<ForgetCounts> AppHubHost::forgetCounts(QUuid document) {
    // The counting runs on the store and this coroutine waits for it, so the document is taken by
    // value. The lumera:: prefix is needed, as the member of the same name would otherwise hide
    // the free function.
    auto counting = model.store().off(QThread::HighPriority, [document](LibraryStore& store) {
        return lumera::forgetCounts(store, document);
    });
    co_return co_await owned(noOwner, counting);
}

void AppHubHost::reportNothingForgotten() { model.forgetting().reportNothingForgotten(); }

void AppHubHost::newFolder(const QUuid& project, const std::optional<QUuid>& parent) {
    model.projects().newFolder(project, parent);
}

void AppHubHost::moveFolder(const QUuid& folder, const QUuid& project,
                                const std::optional<QUuid>& parent) {
    moveFolderReloading(QPointer<AppModel>(&model), folder, project, parent);
}

void AppHubHost::deleteFolder(const QUuid& folder) { model.projects().deleteFolder(folder); }
QString AppHubHost::resumeShortcutLabel() const { return shortcuts_.texts().resume; }

void AppHubHost::newFolderOnPage(const QUuid& project, const std::optional<QUuid>& parent) {
    model.projects().newFolderOnPage(project, parent);
}

void AppHubHost::chooseFolderToLink(const QUuid& project) {
    const auto chosen = OpenPanel::choose(OpenPanel::folderToLink(), hub.window());
    // The test must come before front(), which is undefined on an empty vector. Just the first
    // folder chosen is linked, and relinking below follows the same rule.
    if (!chosen.empty()) model.opening().linkFolder(chosen.front(), project);
}

void AppHubHost::locateFolder(const ProjectSource& source) {
    const auto chosen = OpenPanel::choose(OpenPanel::folderNowAt(source.title), hub.window());
    if (!chosen.empty()) model.opening().relinkFolder(source, chosen.front());
}

void AppHubHost::unlinkFolder(const ProjectSource& source) {
    model.projects().changeProjects(
        [id = source.id](LibraryStore& store) { store.removeSource(id); });
}

QString AppHubHost::selectionShortcutLabel() const {
    return HotKeys::label(HotKeys::Action::selection);
}

bool AppHubHost::closeCaptureCardInWindow() {
    // False says that nothing was closed: either there is no feedback, or it stands outside the
    // window. The card is hidden when both conditions hold.
    if (!capture.feedback() || !capture.inWindow())
        return false;
    capture.hide();
    return true;
}

std::optional<LibrarySummary> AppHubHost::nextDocument(const QUuid& after) const {
    return model.library().next(after);
}
void AppHubHost::openDocument(const QUuid& document) { model.opening().open(document); }
void AppHubHost::leaveReader() { hub.leaveReader(); }
std::optional<QString> AppHubHost::homeProject(const QUuid& document) const {
    const auto home = Project::home(document, model.projects().projects());
    return home ? std::optional<QString>(home->name) : std::nullopt;
}
bool AppHubHost::foldsPanes() const { return hub.model().foldsPanes(); }
bool AppHubHost::showsCompanionColumn() const { return hub.model().showsCompanionColumn(); }

std::shared_ptr<ReadingTab> AppHubHost::tabOf(const ReaderSession& session) const {
    // Sessions are compared by address, so a copy of a session would not match. The shared pointer
    // returned keeps the tab alive while the caller uses it; null means that no living tab made
    // here owns the session.
    for (const auto& made : sessions)
        if (auto tab = made.lock(); tab && &tab->session() == &session) return tab;
    return nullptr;
}

std::vector<MarginThread> AppHubHost::noteThreads(const ReaderSession& session) const {
    std::vector<MarginThread> notes;
    // A session without a tab gives an empty list, the same answer as a tab without notes. Threads
    // that are not notes are left out, and the copies keep the ledger's order.
    if (const auto tab = tabOf(session))
        for (const MarginThread& thread : tab->margin().ledger().threads())
            if (thread.isNote()) notes.push_back(thread);
    return notes;
}

// The page goes to the note's words (the reading position for a note on none), with no
// whole block marked, and the margin opens the note.
void AppHubHost::goToNote(const ReaderSession& session, const MarginThread& thread) {
    const auto tab = tabOf(session);
    if (!tab) return;
    // The session passed in is const; the tab gives the same one in a form that can be moved.
    ReaderSession& reading = tab->session();
    const auto& tokens = reading.plan().tokens;
    // Without tokens the upper bound below would be -1, under the lower bound of 0, which
    // std::clamp does not allow.
    if (tokens.empty()) return;
    // The note's range may no longer fit the plan. In a plan of 100 tokens, a note that starts at
    // 120 leads to token 99.
    const int token = std::clamp(thread.range ? thread.range->first : reading.position(), 0,
                                 int(tokens.size()) - 1);
    reading.goToBlock(tokens[std::size_t(token)].block);
    reading.didJump();
    // The move to the token comes after the move to its block, so the reading ends at the note's
    // word, and the save comes after both to store that place.
    reading.go(token);
    reading.save();
    tab->margin().openNote(thread);
}

void AppHubHost::onNotesChange(const ReaderSession& session, QObject* context,
                                   std::function<void()> changed) {
    const auto tab = tabOf(session);
    if (!tab) return;
    // The lists want the notes loaded, even before the page has shown the margin.
    tab->margin().loadIfNeeded();
    // Each connection is tied to the context, so destroying the context ends them. Changes to
    // other fields of the ledger do not reach the caller.
    QObject::connect(&tab->margin().ledger(), &MarginThreads::changed, context,
                     [changed](MarginThreads::Field field) {
                         if (field == MarginThreads::Field::threads) changed();
                     });
    // The column comes and goes with the window's width too; only a change of it counts.
    auto shown = std::make_shared<bool>(showsCompanionColumn());
    // The last known answer is shared, because each connection below copies this function. With a
    // flag per copy, one change of the column could be reported once for each signal.
    const auto follow = [this, shown, changed] {
        const bool now = showsCompanionColumn();
        // If the column appears as the window widens, false becomes true and the caller is told. A
        // panes signal that follows finds true on both sides and stays quiet.
        if (std::exchange(*shown, now) != now) changed();
    };
    // These connections use this host through the captured pointer, so the context must not
    // outlive it.
    for (auto signal : {&HubModel::panesChanged, &HubModel::widthChanged, &HubModel::screenChanged})
        QObject::connect(&hub.model(), signal, context, follow);
}
ReadingDesk AppHubHost::readingDesk() const {
    return hub.model().readingDesk(hub.model().notesShare());
}

ReadWithClaudeState AppHubHost::readWithClaudeState() const {
    // The setting is looked at first: when it is off, the answer is off even if a way to Claude is
    // found. It is read anew on each call, not remembered here.
    if (!ReaderSettings::readsWithClaude(QSettings()))
        return ReadWithClaudeState::off;
    return CLIStatus::anyWayFound(CLIStatus::shared()) ? ReadWithClaudeState::connected
                                                       : ReadWithClaudeState::nothingConnected;
}

void AppHubHost::onReadWithClaudeChange(QObject* context, std::function<void()> changed) {
    QObject::connect(&CLIStatus::shared(), &CLIStatus::changed, context, std::move(changed));
}

std::optional<LibrarySummary> AppHubHost::listed(const QUuid& document) const {
    // This looks through the listed rows, open or not, while entry above knows just the open tabs.
    for (const LibrarySummary& row : model.library().items())
        if (row.id == document) return row;
    return std::nullopt;
}

const std::vector<Highlight>& AppHubHost::highlights() const { return model.highlights().highlights(); }

bool AppHubHost::showsHeadDetails() const { return hub.model().showsHeadDetails(); }

void AppHubHost::toggleHeadDetails() {
    hub.model().setShowsHeadDetails(!hub.model().showsHeadDetails());
}

// The measure is worked out from the hub's present layout on each call, so a caller that keeps it
// must ask again after the layout changes.
std::optional<double> AppHubHost::pageMeasure() const { return readingDesk().measure; }

void AppHubHost::openHighlight(const Highlight& highlight) { model.highlights().openHighlight(highlight); }

void AppHubHost::forgetHighlight(const QUuid& highlight) {
    model.forgetting().forgetHighlight(highlight);
}

void AppHubHost::onDetailChange(QObject* context, std::function<void()> changed) {
    // Four signals share one callback, so a single action that sets off several of them calls it
    // several times. The first three connections copy the function and the last may move it;
    // moving it sooner would leave the later ones empty.
    QObject::connect(&model.highlights(), &LibraryHighlights::highlightsChanged, context, changed);
    QObject::connect(&hub, &HubController::projectsChanged, context, changed);
    QObject::connect(&hub, &HubController::libraryChanged, context, changed);
    QObject::connect(&hub.model(), &HubModel::headDetailsChanged, context, std::move(changed));
}

int AppHubHost::highlightCount() const { return int(model.highlights().highlights().size()); }

void AppHubHost::newProject() { model.projects().newProject(std::nullopt, true); }

void AppHubHost::moveDropped(const QStringList& lines, const QUuid& project,
                                 const std::optional<QUuid>& folder) {
    model.projects().moveDropped(lines, project, folder);
}

void AppHubHost::add(const std::vector<QString>& paths, const QUuid& project,
                         const std::optional<QUuid>& folder) {
    model.opening().add(paths, project, folder);
}

void AppHubHost::receiveDrop(const QList<QUrl>& urls, const QUuid& project) {
    model.opening().receiveDrop(urls, project);
}

std::optional<int> AppHubHost::setupTasksDone(bool setupShown) const {
    const QSettings& settings = hub.model().settings();
    // A finished setup gives no count at all, unless Setup is on screen, where the count still
    // matters.
    if (settings.value(QStringLiteral("setupDone"), false).toBool() && !setupShown)
        return std::nullopt;
    // An agent counts once Claude Code is usable or some agent has the helper registered.
    bool agent = CLIStatus::shared().found();
    // The loop can turn the answer to true but not back, so one connected agent is enough,
    // whatever the other rows say.
    for (const auto& [harness, row] : AgentConnections::shared().rows())
        agent = agent || row.state == AgentInstall::State::connected;
    const bool reached = settings.value(QStringLiteral("setupReached"), 0).toInt() > 2;
    // The sum runs from 0 to 2. With an agent found, a stored step of 2 gives 1, and a stored step
    // of 3 gives 2.
    return int(agent) + int(reached);
}

void AppHubHost::refreshAgents() { AgentConnections::shared().refresh(); }

std::optional<QString> AppHubHost::claudeCodeLabel() const {
    const QSettings& settings = hub.model().settings();
    // No stored path means no label, even if Claude Code was found some other way. With a path,
    // the chosen model is added after the name when one is stored.
    if (settings.value(QString::fromLatin1(CLIStatus::pathKey)).toString().isEmpty())
        return std::nullopt;
    const QString chosen = settings.value(QStringLiteral("model")).toString();
    return chosen.isEmpty() ? QStringLiteral("Claude Code")
                            : QStringLiteral("Claude Code · ") + chosen;
}

std::optional<QString> AppHubHost::updateVersion() const { return model.updates().available(); }

void AppHubHost::checkForUpdates() {
    if (UpdateChecker* checker = model.updates().controller()) checker->checkNow();
}

} // namespace lumera
