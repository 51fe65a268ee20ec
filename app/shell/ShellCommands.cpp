#include "shell/ShellCommands.h"

#include "capture/Captured.h"
#include "shell/ShellRoads.h"

#include <QApplication>

namespace lumera {

Commands shellCommands(ShellRoads& roads) {
    ShellRoads* r = &roads;
    Commands commands;
    auto add = [&](const char* id, const char* text, QKeySequence keys, const char* symbol,
                   std::function<void()> run, std::function<bool()> enabled = {}) {
        commands.add({QString::fromLatin1(id), QString::fromUtf8(text), std::move(keys),
                      QString::fromLatin1(symbol), std::move(enabled), std::move(run)});
    };
    add("updates", "Check for Updates…", {}, "", [r] { r->checkForUpdates(); },
        [r] { return r->canCheckForUpdates(); });
    add("settings", "Settings…", QKeySequence(Qt::CTRL | Qt::Key_Comma), "",
        [r] { r->showSettings(); });
    add("quit", "Quit Lumera", QKeySequence::Quit, "", [] { QApplication::quit(); });

    add("file", "Import File…", QKeySequence(Qt::CTRL | Qt::Key_O), "doc",
        [r] { r->importFiles(); });
    add("project", "New Project", {}, "plus", [r] { r->newProject(); });
    add("folder", "Import Folder…", {}, "folder.badge.plus", [r] { r->importFolders(); });
    add("closeTab", "Close Tab", QKeySequence(Qt::CTRL | Qt::Key_W), "", [r] { r->closeTab(); });
    // Ctrl is the key on this desktop where the Mac used Control for tab cycling.
    add("nextTab", "Show Next Tab", QKeySequence(Qt::CTRL | Qt::Key_Tab), "",
        [r] { r->cycleTabs(1); });
    add("previousTab", "Show Previous Tab", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
        "", [r] { r->cycleTabs(-1); });

    add("palette", "Search or Run a Command…", QKeySequence(Qt::CTRL | Qt::Key_K), "",
        [r] { r->togglePalette(); });
    add("selection", "Read Selection", {}, "", [r] { r->readSelection(); });
    add("resume", "Resume Reading", {}, "", [r] { resumeReading(*r); });
    add("highlights", "Highlights", {}, "", [r] { r->showHighlights(); });

    add("sidebar", "Show or Hide Sidebar", QKeySequence(Qt::CTRL | Qt::Key_1), "",
        [r] { r->toggleSidebar(); });
    add("companion", "Show or Hide Companion", QKeySequence(Qt::CTRL | Qt::Key_3), "",
        [r] { r->toggleCompanion(); });

    add("hub", "Open Lumera", {}, "", [r] { r->showHub(); });
    add("setup", "Welcome and Setup…", {}, "", [r] { r->showSetup(); });
    add("accessibility", "Allow Accessibility to Read Selections…", {}, "",
        [] { Captured::askForAccessibility(); });
    return commands;
}

} // namespace lumera
