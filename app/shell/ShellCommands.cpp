/*
 * Builds the table of commands that the menu bar and the tray draw on by identifier, each pairing
 * a title and keys with a callback, most of them onto the desktop host. Building it runs none of
 * them; the host is called when a command is run or its enabled state is asked for. The two
 * functions at the end bring up places in the hub and log how long the call took.
 */
#include "shell/ShellCommands.h"

#include "capture/Captured.h"
#include "hub/HubNavigation.h"
#include "platform/Notice.h"
#include "shell/DesktopHost.h"

#include <QApplication>
#include <QElapsedTimer>

namespace lumera {

Commands shellCommands(DesktopHost& desktop) {
    // The callbacks keep this pointer, so the host must outlive the returned commands. LumeraApp
    // sees to that by declaring its desktop before its commands.
    DesktopHost* r = &desktop;
    Commands commands;
    auto add = [&](const char* id, const char* text, QKeySequence keys, const char* symbol,
                   std::function<void()> run, std::function<bool()> enabled = {}) {
        // Titles are read as UTF-8 because some hold an ellipsis, while identifiers and symbol
        // names are plain ASCII. A command given no enabled test is stored with an empty function.
        commands.add({QString::fromLatin1(id), QString::fromUtf8(text), std::move(keys),
                      QString::fromLatin1(symbol), std::move(enabled), std::move(run)});
    };
    // The test is passed as a function, not as a value, so the answer can change after the table
    // is built.
    add("updates", "Check for Updates…", {}, "", [r] { r->checkForUpdates(); },
        [r] { return r->canCheckForUpdates(); });
    add("settings", "Settings…", QKeySequence(Qt::CTRL | Qt::Key_Comma), "",
        [r] { r->showSettings(); });
    // Takes the platform's standard quit key, where the other commands with keys name theirs
    // outright.
    add("quit", "Quit Lumera", QKeySequence::Quit, "", [] { QApplication::quit(); });

    add("file", "Import File…", QKeySequence(Qt::CTRL | Qt::Key_O), "doc",
        [r] { r->importFiles(); });
    add("project", "New Project", {}, "plus", [r] { r->newProject(); });
    add("folder", "Import Folder…", {}, "folder.badge.plus", [r] { r->importFolders(); });
    add("closeTab", "Close Tab", QKeySequence(Qt::CTRL | Qt::Key_W), "", [r] { r->closeTab(); });
    // Ctrl is the key on this desktop where the Mac used Control for tab cycling.
    add("nextTab", "Show Next Tab", QKeySequence(Qt::CTRL | Qt::Key_Tab), "",
        [r] { r->cycleTabs(1); });
    // Named with Tab, as the keys read; X sends Shift+Tab as Backtab, which the shortcut
    // map takes for Shift+Tab.
    add("previousTab", "Show Previous Tab", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
        "", [r] { r->cycleTabs(-1); });

    add("palette", "Search or Run a Command…", QKeySequence(Qt::CTRL | Qt::Key_K), "",
        [r] { r->togglePalette(); });
    // This command and the next have no keys here: their shortcuts are global, and the tray writes
    // those labels in itself.
    add("selection", "Read Selection", {}, "", [r] { r->readSelection(); });
    add("resume", "Resume Reading", {}, "", [r] { resumeReading(*r); });
    add("highlights", "Highlights", {}, "", [r] { r->showHighlights(); });

    add("sidebar", "Show or Hide Sidebar", QKeySequence(Qt::CTRL | Qt::Key_1), "",
        [r] { r->toggleSidebar(); });
    add("companion", "Show or Hide Companion", QKeySequence(Qt::CTRL | Qt::Key_3), "",
        [r] { r->toggleCompanion(); });

    add("hub", "Open Lumera", {}, "", [r] { r->showHub(); });
    add("setup", "Welcome and Setup…", {}, "", [r] { r->showSetup(); });
    // Goes straight to the capture code and not through the host. The tray offers it only while
    // accessibility is not trusted.
    add("accessibility", "Allow Accessibility to Read Selections…", {}, "",
        [] { Captured::askForAccessibility(); });
    return commands;
}

void showSettingsIn(HubNavigation& hub, std::optional<SettingsTab> tab) {
    // Stored before the hub is called, since showSettings takes no tab of its own. Without a tab
    // the stored choice is left as it was.
    if (tab) Preferences::shared().set(QString::fromLatin1(Preferences::tabKey), rawValue(*tab));
    QElapsedTimer timer;
    timer.start();
    hub.showSettings();
    // Measures the call alone; work the hub leaves for the event loop is not counted.
    qCInfo(windowsLog, "settings shown in %lld ms", timer.elapsed());
}

void showLibraryIn(HubNavigation& hub) {
    QElapsedTimer timer;
    timer.start();
    hub.showLibrary();
    qCInfo(windowsLog, "library shown in %lld ms", timer.elapsed());
}

} // namespace lumera
