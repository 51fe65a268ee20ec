/*
 * Declares the desktop's view of the running application as overrides of DesktopHost, so that
 * callers such as AppDelegate need neither the model nor the hub. Its only state of its own is the
 * wait before the hub's first showing: its length, which can be set from outside, and whether it
 * is under way.
 */
#pragma once

#include "shell/DesktopHost.h"

#include <chrono>

namespace lumera {

class AppModel;
class GlobalShortcuts;
class HubController;

// What the desktop layers ask, answered by the app model, the hub controller and the
// global shortcuts' texts.
class AppDesktopHost : public DesktopHost {
public:
    // The three objects are kept by reference and not owned, so they must outlive this host.
    AppDesktopHost(AppModel& model, HubController& hub, GlobalShortcuts& shortcuts);

    void start() override;
    void checkClaudeCode() override;
    void saveTabs() override;
    void stopPrograms() override;
    void stopAgentSocket() override;
    void releaseImports() override;

    void showHub() override;
    void showLibrary() override;
    void showSettings() override;
    void showSetup() override;
    void launchedInBackground() override;
    void showHighlights() override;

    void readSelection() override;
    bool resume() override;
    void openFiles(const QList<QUrl>& files) override;
    void readAhead(const QList<QUrl>& files) override;
    std::optional<QString> readText(const Captured& text) override;

    void importFiles() override;
    void importFolders() override;
    void newProject() override;
    void closeTab() override;
    void cycleTabs(int by) override;
    void togglePalette() override;
    void toggleSidebar() override;
    void toggleCompanion() override;
    bool canCheckForUpdates() const override;
    void checkForUpdates() override;

    std::optional<QString> notice() const override;
    bool accessibilityTrusted() const override;
    QString selectionShortcut() const override;
    QString resumeShortcut() const override;

    void report(const QString& text) override;
    void setShortcuts(const QString& selection, const QString& resume) override;

    // How long the window's first showing waits for the lists the model is loading.
    std::chrono::milliseconds firstShowWait{150};

private:
    AppModel& model;
    HubController& hub;
    GlobalShortcuts& shortcuts;
    // True from the first held showHub until the lists or the timer release it; it keeps repeated
    // requests from starting a second wait.
    bool showHeld = false;
};

} // namespace lumera
