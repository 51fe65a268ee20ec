/*
 * Answers the sidebar from the hub's live state and passes its requests on to the model, the
 * controller or the application. No answer is cached here; each is read afresh when asked for, and
 * the constructor chains the hub's signals to the sidebar's own. The application may be absent, so
 * methods that need it test actions.app() first and otherwise do nothing or give an empty answer.
 */
#include "hub/HubSidebarHost.h"

#include "hub/HubBarMenu.h"
#include "hub/HubController.h"
#include "hub/HubMenus.h"
#include "hub/HubModel.h"

#include <QWidget>

namespace lumera {

namespace {

// Kept for the life of the program because libraryItems() returns a reference, which a local list
// could not back.
const std::vector<LibrarySummary> noItems;

} // namespace

HubSidebarHost::HubSidebarHost(HubModel& model, HubController& actions, QWidget* view)
    : HubRoomHost(model, actions, view, view) {
    // Project, library and tree changes all arrive as treeChanged, so a listener cannot tell which
    // one happened and has to treat the projects and the library items alike as stale.
    connect(&actions, &HubController::projectsChanged, this, &SidebarHost::treeChanged);
    connect(&actions, &HubController::libraryChanged, this, &SidebarHost::treeChanged);
    connect(&model, &HubModel::treeChanged, this, &SidebarHost::treeChanged);
    connect(&model, &HubModel::placeChanged, this, &SidebarHost::placeChanged);
    connect(&model, &HubModel::renamingChanged, this, &SidebarHost::renamingChanged);
    connect(&actions, &HubController::footChanged, this, &SidebarHost::footChanged);
}

const std::vector<LibrarySummary>& HubSidebarHost::libraryItems() const {
    return actions.app() ? actions.app()->libraryItems() : noItems;
}

const QSet<QUuid>& HubSidebarHost::openProjects() const { return model.openProjects(); }
const QSet<QUuid>& HubSidebarHost::foldedFolders() const { return model.foldedFolders(); }
void HubSidebarHost::setOpenProjects(const QSet<QUuid>& projects) { model.setOpenProjects(projects); }
void HubSidebarHost::setFoldedFolders(const QSet<QUuid>& folders) { model.setFoldedFolders(folders); }

SidebarHost::Place HubSidebarHost::place() const {
    const HubPlace& now = model.place();
    switch (now.kind) {
    case HubPlace::Kind::project: return {Place::Kind::project, now.id};
    case HubPlace::Kind::folder: return {Place::Kind::folder, now.id};
    case HubPlace::Kind::tab: return {Place::Kind::tab, now.id};
    case HubPlace::Kind::highlights: return {Place::Kind::highlights, {}};
    case HubPlace::Kind::settings: return {Place::Kind::settings, {}};
    case HubPlace::Kind::setup: return {Place::Kind::setup, {}};
    }
    // A kind with no case above ends here as a default Place, so a new kind needs its own case
    // before the sidebar can tell it apart.
    return {};
}

int HubSidebarHost::highlightCount() const {
    return actions.app() ? actions.app()->highlightCount() : 0;
}

void HubSidebarHost::goToHighlights() { model.go(HubPlace::highlights()); }
void HubSidebarHost::goToSettings() { model.setPlace(HubPlace::settings()); }
void HubSidebarHost::goToSetup() { model.go(HubPlace::setup()); }

void HubSidebarHost::openDocument(const QUuid& document) {
    if (HubHost* app = actions.app()) app->open(document);
}

void HubSidebarHost::togglePalette() {
    actions.bringForward();
    // Cleared before the toggle, so that a palette opened from the sidebar does not start with a
    // project left from an earlier use.
    model.setPaletteProject(std::nullopt);
    actions.togglePalette();
}

void HubSidebarHost::newProject() {
    if (HubHost* app = actions.app()) app->newProject();
}

QMenu* HubSidebarHost::documentMenu(const LibrarySummary& summary, QWidget* parent) {
    auto* menu = new HubMenu(parent);
    // The filler is a temporary, gone after this statement, so what it puts in the menu must not
    // refer back to it.
    HubDocumentMenu{summary, model, actions}.fill(*menu);
    return menu;
}

QMenu* HubSidebarHost::projectMenu(const Project& project, QWidget* parent) {
    auto* menu = new HubMenu(parent);
    HubProjectMenu{project, model, actions, false}.fill(*menu);
    return menu;
}

QMenu* HubSidebarHost::folderMenu(const ProjectFolder& folder, const Project& project,
                                  QWidget* parent) {
    auto* menu = new HubMenu(parent);
    HubFolderMenu{folder, project, model, actions, false}.fill(*menu);
    return menu;
}

std::optional<SidebarHost::Renaming> HubSidebarHost::renaming() const {
    const auto& now = model.renaming();
    // A rename that belongs to the page counts as none here, so the same name is not edited in two
    // places.
    if (!now || model.renamesOnPage()) return std::nullopt;
    return Renaming{now->kind == HubRenaming::Kind::project ? Renaming::Kind::project
                                                                   : Renaming::Kind::folder,
                    now->id};
}

std::optional<int> HubSidebarHost::setupTasksDone() const {
    const bool setupShown = model.place().kind == HubPlace::Kind::setup;
    // No value means there is no application to ask, which differs from an answer of 0 tasks done.
    if (!actions.app()) return std::nullopt;
    return actions.app()->setupTasksDone(setupShown);
}

void HubSidebarHost::refreshAgents() {
    if (HubHost* app = actions.app()) app->refreshAgents();
}

std::optional<QString> HubSidebarHost::claudeCodeLabel() const {
    return actions.app() ? actions.app()->claudeCodeLabel() : std::nullopt;
}

std::optional<QString> HubSidebarHost::updateVersion() const {
    return actions.app() ? actions.app()->updateVersion() : std::nullopt;
}

void HubSidebarHost::checkForUpdates() {
    if (HubHost* app = actions.app()) app->checkForUpdates();
}

} // namespace lumera
