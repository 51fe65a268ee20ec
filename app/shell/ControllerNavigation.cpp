#include "shell/HubControllerAccess.h"

#include "hub/HubController.h"
#include "hub/ReadingTab.h"

namespace lumera {

HubControllerAccess::HubControllerAccess(HubController& hub) : hub(hub) {}
HubControllerAccess::~HubControllerAccess() = default;

std::vector<ReaderTab*> HubControllerAccess::tabs() const {
    std::vector<ReaderTab*> found;
    for (const auto& session : hub.model().tabs())
        found.push_back(session.get());
    return found;
}

ReaderTab* HubControllerAccess::open(const LibraryEntry& entry, int wpm, bool show,
                                     ReaderTab::Save onSave) {
    hub.open(entry, wpm, show, std::move(onSave));
    return hub.model().tab(entry.document.id).get();
}

HubPlace HubControllerAccess::place() const { return hub.model().place(); }
void HubControllerAccess::go(const HubPlace& place) { hub.model().go(place); }
std::optional<QUuid> HubControllerAccess::currentProject() const {
    return hub.model().currentProject();
}
std::optional<QUuid> HubControllerAccess::lastProject() const { return hub.model().lastProject(); }
void HubControllerAccess::setLastProject(const std::optional<QUuid>& project) {
    hub.model().setLastProject(project);
}

QSet<QUuid> HubControllerAccess::openProjects() const { return hub.model().openProjects(); }
void HubControllerAccess::setOpenProjects(const QSet<QUuid>& projects) {
    hub.model().setOpenProjects(projects);
}
QSet<QUuid> HubControllerAccess::foldedFolders() const { return hub.model().foldedFolders(); }
void HubControllerAccess::setFoldedFolders(const QSet<QUuid>& folders) {
    hub.model().setFoldedFolders(folders);
}
void HubControllerAccess::setShowsSidebar(bool shows) { hub.model().setShowsSidebar(shows); }

std::optional<HubRenaming> HubControllerAccess::renaming() const { return hub.model().renaming(); }
QString HubControllerAccess::renameDraft() const { return hub.model().renameDraft(); }
void HubControllerAccess::endRename() {
    hub.model().setRenaming(std::nullopt);
    hub.model().setRenamesOnPage(false);
    hub.model().setRenameFrame({});
}
void HubControllerAccess::startRenaming(const HubRenaming& target, const QString& draft) {
    hub.model().startRenaming(target, draft);
}
void HubControllerAccess::setRenamesOnPage(bool onPage) { hub.model().setRenamesOnPage(onPage); }

void HubControllerAccess::showLibrary() { hub.showLibrary(); }
void HubControllerAccess::showSettings() {
    hub.model().go(HubPlace::settings());
    hub.bringForward();
}
void HubControllerAccess::showSetup() { hub.showSetup(); }

} // namespace lumera
