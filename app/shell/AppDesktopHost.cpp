/*
 * Turns each request of the desktop layers into calls on the app model, the hub controller or the
 * shortcuts, and keeps almost no state of its own. Most requests pass straight through. The hub's
 * first showing is the exception: it is held until the model's lists are loaded or a short timer
 * ends, whichever comes first. File requests are first reduced to local paths, and the panels'
 * choices are made here before the model is called.
 */
#include "shell/AppDesktopHost.h"

#include "Library/LibraryStore.h"
#include "Library/LibraryStoreOff.h"
#include "Platform/FileName.h"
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

#include <QTimer>
#include <utility>

namespace lumera {

AppDesktopHost::AppDesktopHost(AppModel& model, HubController& hub, GlobalShortcuts& shortcuts)
    : model(model), hub(hub), shortcuts(shortcuts) {}

void AppDesktopHost::start() { model.start(); }
void AppDesktopHost::checkClaudeCode() { CLIStatus::shared().refresh(); }
void AppDesktopHost::saveTabs() { hub.saveTabs(); }
void AppDesktopHost::stopPrograms() { RunningPrograms::stopAll(); }
void AppDesktopHost::stopAgentSocket() { model.agents().stop(); }
// Queued on the store; main waits for the pool after the event loop, before the store goes.
void AppDesktopHost::releaseImports() {
    model.stopBackgroundWork();
    model.store().off(QThread::NormalPriority, [](LibraryStore& store) { store.releaseImports(); });
}

// The window's first showing waits a moment for the lists being loaded, so that it shows
// whole: a page that came after it would fade in for a third of a second.
void AppDesktopHost::showHub() {
    // An existing window, or lists already loaded, leaves nothing to wait for. Otherwise the first
    // call starts the wait and later calls during it return at once, as showHeld is already set.
    if (hub.window() || !model.isLoading()) return hub.bringForward();
    if (std::exchange(showHeld, true)) return;
    // One object is the context of both connections, so deleting it ends both. As the model's
    // child it also goes with the model, and this host must stay alive as long as the wait can
    // fire.
    auto* hold = new QObject(&model);
    const auto show = [this, hold] {
        // The signal and the timer both lead here, and the first to come clears showHeld. With
        // lists loaded after 80 ms the window shows then, and the timer at 150 ms brings nothing
        // forward again.
        if (!std::exchange(showHeld, false)) return;
        hold->deleteLater();
        hub.bringForward();
    };
    QObject::connect(&model, &AppModel::listsLoaded, hold, show);
    QTimer::singleShot(firstShowWait, hold, show);
}
void AppDesktopHost::showLibrary() { showLibraryIn(model.hub()); }
void AppDesktopHost::showSettings() { showSettingsIn(model.hub()); }
void AppDesktopHost::showSetup() { hub.showSetup(); }
void AppDesktopHost::launchedInBackground() { hub.showNextBehind(); }
void AppDesktopHost::showHighlights() {
    // The place is set before the window comes forward, so it appears on the highlights. This path
    // does not wait for the lists as showHub does.
    hub.model().go(HubPlace::highlights());
    hub.bringForward();
}

void AppDesktopHost::readSelection() { model.capture().readSelection(); }

bool AppDesktopHost::resume() { return hub.resume(); }

namespace {

// URLs that are not local files are dropped without a word, so the result can be shorter than the
// input or empty; the order is kept.
std::vector<QString> localPaths(const QList<QUrl>& files) {
    std::vector<QString> paths;
    for (const QUrl& file : files)
        if (file.isLocalFile())
            paths.push_back(FileName::path(file));
    return paths;
}

} // namespace

void AppDesktopHost::openFiles(const QList<QUrl>& files) {
    std::vector<QString> paths = localPaths(files);
    if (!paths.empty())
        model.bulk().openHandedFiles(std::move(paths));
}

void AppDesktopHost::readAhead(const QList<QUrl>& files) {
    // Unlike openFiles, this hands on an empty list too, and the hub is prepared either way.
    model.bulk().readAhead(localPaths(files));
    hub.prepareForOpening();
}

std::optional<QString> AppDesktopHost::readText(const Captured& text) {
    return model.capture().readHandedOver(text);
}

// The open panels belong to the window: the model hears only what was chosen.
void AppDesktopHost::importFiles() {
    // The choice is passed on even when it is empty, whereas importFolders stops there.
    model.opening().importFiles(OpenPanel::choose(OpenPanel::filesToImport(), hub.window()));
}
void AppDesktopHost::importFolders() {
    const auto chosen = OpenPanel::choose(OpenPanel::filesAndFolders(), hub.window());
    if (!chosen.empty()) model.bulk().queueImports(chosen);
}
void AppDesktopHost::newProject() { model.projects().newProject(std::nullopt, true); }
void AppDesktopHost::closeTab() { hub.closeTab(); }
void AppDesktopHost::cycleTabs(int by) { hub.cycleTabs(by); }
// The menu's palette searches the whole library, whatever project opened it last.
void AppDesktopHost::togglePalette() {
    hub.bringForward();
    hub.model().setPaletteProject(std::nullopt);
    hub.togglePalette();
}
void AppDesktopHost::toggleSidebar() { hub.toggleSidebar(); }
void AppDesktopHost::toggleCompanion() { hub.toggleCompanion(); }
bool AppDesktopHost::canCheckForUpdates() const { return model.updates().controller() != nullptr; }
void AppDesktopHost::checkForUpdates() {
    // The controller can be null; canCheckForUpdates answers by the same test, and asking for a
    // check without one does nothing.
    if (auto* checker = model.updates().controller())
        checker->checkNow();
}

std::optional<QString> AppDesktopHost::notice() const { return model.notices().notice(); }
bool AppDesktopHost::accessibilityTrusted() const { return model.capture().accessibilityTrusted(); }
QString AppDesktopHost::selectionShortcut() const { return shortcuts.texts().selection; }
QString AppDesktopHost::resumeShortcut() const { return shortcuts.texts().resume; }

void AppDesktopHost::report(const QString& text) { model.notices().report(text); }
void AppDesktopHost::setShortcuts(const QString& selection, const QString& resume) {
    shortcuts.setTexts({selection, resume});
}

} // namespace lumera
