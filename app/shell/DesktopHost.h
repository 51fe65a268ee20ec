#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace lumera {

struct Captured;

// What the desktop layers (entry, hand-over, global shortcuts, tray and menus) ask of the
// app model and its hub controller. The app model answers them; tests give a recording
// fake. Every call is made on the main thread.
class DesktopHost {
public:
    virtual ~DesktopHost() = default;

    // Start-up and quitting.
    virtual void start() = 0;
    // The search for the claude program and its sign-in starts; returns at once.
    virtual void checkClaudeCode() = 0;
    virtual void saveTabs() = 0;
    virtual void stopPrograms() = 0;
    virtual void stopAgentSocket() = 0;
    virtual void releaseImports() = 0;

    // Places of the hub window; each brings the window forward.
    virtual void showHub() = 0;
    virtual void showLibrary() = 0;
    virtual void showSettings() = 0;
    virtual void showSetup() = 0;
    virtual void showHighlights() = 0;
    // Started in the background by an agent: the first window shown takes no focus.
    virtual void launchedInBackground() = 0;

    // Reading.
    virtual void readSelection() = 0;
    // The current, else the last, reading tab comes forward; false when none is open.
    virtual bool resume() = 0;
    virtual void openFiles(const QList<QUrl>& files) = 0;
    // Files the launch will open begin reading while the window is made; nothing opens yet.
    virtual void readAhead(const QList<QUrl>& files) = 0;
    // Text handed over from another program: the capture exclusions apply, then it is
    // stored and opened. Answers the sentence of a refusal, none when it was opened.
    virtual std::optional<QString> readText(const Captured& text) = 0;

    // The main menu's commands.
    virtual void importFiles() = 0;
    virtual void importFolders() = 0;
    virtual void newProject() = 0; // renaming it at once
    virtual void closeTab() = 0;
    virtual void cycleTabs(int by) = 0;
    virtual void togglePalette() = 0;
    virtual void toggleSidebar() = 0;
    virtual void toggleCompanion() = 0;
    virtual bool canCheckForUpdates() const = 0;
    virtual void checkForUpdates() = 0;

    // What the menus show.
    virtual std::optional<QString> notice() const = 0;
    virtual bool accessibilityTrusted() const = 0;
    virtual QString selectionShortcut() const = 0;
    virtual QString resumeShortcut() const = 0;

    // A failure the reader should see, reported as the notice the standard way.
    virtual void report(const QString& text) = 0;
    // The menus' texts of the two global shortcuts.
    virtual void setShortcuts(const QString& selection, const QString& resume) = 0;
};

} // namespace lumera

namespace lumera {

// The current, else the last, reading tab comes forward, or the notice "Nothing to resume".
void resumeReading(DesktopHost& desktop);

} // namespace lumera
