/*
 * Passes navigation requests on to the hub controller and keeps no copy of any state, so each
 * answer is the hub's current one. Places, projects, folders and renames are read and set directly
 * on the controller's model. Opening a document, showing the library or Setup and bringing the hub
 * forward go through the controller itself.
 */
#include "shell/ControllerNavigation.h"

#include "hub/HubController.h"
#include "hub/ReadingTab.h"

namespace lumera {

ControllerNavigation::ControllerNavigation(HubController& hub) : hub(hub) {}
ControllerNavigation::~ControllerNavigation() = default;

std::vector<ReaderTab*> ControllerNavigation::tabs() const {
    std::vector<ReaderTab*> found;
    for (const auto& session : hub.model().tabs())
        found.push_back(session.get());
    return found;
}

ReaderTab* ControllerNavigation::open(LibraryEntry entry, int wpm, bool show,
                                     ReaderTab::Save onSave) {
    // Read before the entry is moved into open(), after which its document can no longer be relied
    // on; the id is needed to find the tab again.
    const QUuid id = entry.document.id;
    hub.open(std::move(entry), wpm, show, std::move(onSave));
    return hub.model().tab(id).get();
}

HubPlace ControllerNavigation::place() const { return hub.model().place(); }
void ControllerNavigation::go(const HubPlace& place) { hub.model().go(place); }
std::optional<QUuid> ControllerNavigation::currentProject() const {
    return hub.model().currentProject();
}
std::optional<QUuid> ControllerNavigation::lastProject() const { return hub.model().lastProject(); }
void ControllerNavigation::setLastProject(const std::optional<QUuid>& project) {
    hub.model().setLastProject(project);
}

QSet<QUuid> ControllerNavigation::openProjects() const { return hub.model().openProjects(); }
void ControllerNavigation::setOpenProjects(const QSet<QUuid>& projects) {
    hub.model().setOpenProjects(projects);
}
QSet<QUuid> ControllerNavigation::foldedFolders() const { return hub.model().foldedFolders(); }
void ControllerNavigation::setFoldedFolders(const QSet<QUuid>& folders) {
    hub.model().setFoldedFolders(folders);
}
void ControllerNavigation::setShowsSidebar(bool shows) { hub.model().setShowsSidebar(shows); }

std::optional<HubRenaming> ControllerNavigation::renaming() const { return hub.model().renaming(); }
QString ControllerNavigation::renameDraft() const { return hub.model().renameDraft(); }
// Clears the target, the on-page flag and the frame together, so that no leftover of this rename
// shows up in the next. The draft is not touched here.
void ControllerNavigation::endRename() {
    hub.model().setRenaming(std::nullopt);
    hub.model().setRenamesOnPage(false);
    hub.model().setRenameFrame({});
}
void ControllerNavigation::startRenaming(const HubRenaming& target, const QString& draft) {
    hub.model().startRenaming(target, draft);
}
void ControllerNavigation::setRenamesOnPage(bool onPage) { hub.model().setRenamesOnPage(onPage); }

void ControllerNavigation::showLibrary() { hub.showLibrary(); }
void ControllerNavigation::showSettings() {
    // The place is set first, so the hub already stands at Settings when it comes forward.
    hub.model().go(HubPlace::settings());
    hub.bringForward();
}
void ControllerNavigation::showSetup() { hub.showSetup(); }

} // namespace lumera
