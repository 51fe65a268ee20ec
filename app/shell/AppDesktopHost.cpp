#include "shell/AppShellRoads.h"

#include "Library/LibraryStore.h"
#include "Library/LibraryStoreOff.h"
#include "Quiz/RunningPrograms.h"
#include "agents/AgentLink.h"
#include "agents/CLIStatus.h"
#include "capture/Captured.h"
#include "commands/GlobalShortcuts.h"
#include "hub/HubController.h"
#include "imports/ImportModel.h"
#include "imports/OpeningModel.h"
#include "platform/OpenPanel.h"
#include "platform/UpdateModel.h"
#include "shell/AppModel.h"
#include "shell/ShellCommands.h"


namespace lumera {

AppShellRoads::AppShellRoads(AppModel& model, HubController& hub, GlobalShortcuts& shortcuts)
    : model(model), hub(hub), shortcuts(shortcuts) {}

void AppShellRoads::start() { model.start(); }
void AppShellRoads::checkClaudeCode() { CLIStatus::shared().refresh(); }
void AppShellRoads::saveTabs() { hub.saveTabs(); }
void AppShellRoads::stopPrograms() { RunningPrograms::stopAll(); }
void AppShellRoads::stopAgentSocket() { model.agents().stop(); }
// Queued on the store; main waits for the pool after the event loop, before the store goes.
void AppShellRoads::releaseImports() {
    model.store().off(QThread::NormalPriority, [](LibraryStore& store) { store.releaseImports(); });
}

void AppShellRoads::showHub() { hub.bringForward(); }
void AppShellRoads::showLibrary() { showLibraryIn(model.hub()); }
void AppShellRoads::showSettings() { showSettingsIn(model.hub()); }
void AppShellRoads::showSetup() { hub.showSetup(); }
void AppShellRoads::launchedInBackground() { hub.showNextBehind(); }
void AppShellRoads::showHighlights() {
    hub.model().go(HubPlace::highlights());
    hub.bringForward();
}

void AppShellRoads::readSelection() { model.capture().readSelection(); }

bool AppShellRoads::resume() { return hub.resume(); }

void AppShellRoads::openFiles(const QList<QUrl>& files) {
    std::vector<QString> paths;
    for (const QUrl& file : files)
        if (file.isLocalFile())
            paths.push_back(file.toLocalFile());
    if (!paths.empty())
        model.bulk().openHandedFiles(std::move(paths));
}

std::optional<QString> AppShellRoads::readText(const Captured& text) {
    return model.capture().readHandedOver(text);
}

// The open panels belong to the window: the model hears only what was chosen.
void AppShellRoads::importFiles() {
    model.opening().importFiles(OpenPanel::choose(OpenPanel::filesToImport(), hub.window()));
}
void AppShellRoads::importFolders() {
    const auto chosen = OpenPanel::choose(OpenPanel::filesAndFolders(), hub.window());
    if (!chosen.empty()) model.bulk().queueImports(chosen);
}
void AppShellRoads::newProject() { model.projects().newProject(std::nullopt, true); }
void AppShellRoads::closeTab() { hub.closeTab(); }
void AppShellRoads::cycleTabs(int by) { hub.cycleTabs(by); }
// The menu's palette searches the whole library, whatever project opened it last.
void AppShellRoads::togglePalette() {
    hub.bringForward();
    hub.model().setPaletteProject(std::nullopt);
    hub.togglePalette();
}
void AppShellRoads::toggleSidebar() { hub.toggleSidebar(); }
void AppShellRoads::toggleCompanion() { hub.toggleCompanion(); }
bool AppShellRoads::canCheckForUpdates() const { return model.updates().controller() != nullptr; }
void AppShellRoads::checkForUpdates() {
    if (auto* checker = model.updates().controller())
        checker->checkNow();
}

std::optional<QString> AppShellRoads::notice() const { return model.notices().notice(); }
bool AppShellRoads::accessibilityTrusted() const { return model.capture().accessibilityTrusted(); }
QString AppShellRoads::selectionShortcut() const { return shortcuts.texts().selection; }
QString AppShellRoads::resumeShortcut() const { return shortcuts.texts().resume; }

void AppShellRoads::report(const QString& text) { model.notices().report(text); }
void AppShellRoads::setShortcuts(const QString& selection, const QString& resume) {
    shortcuts.setTexts({selection, resume});
}

} // namespace lumera
