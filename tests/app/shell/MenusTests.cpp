/*
 * Checks the tray menu and the main menu bar, both built from the command list that shellCommands
 * makes over a recording host. Triggering an action runs its command, which calls the host, and
 * the host notes the call or the notice for the test to read. The tray menu takes its labels,
 * notice and permission from the host when it is built, so a change in the host shows after build
 * is called again.
 */
#include "shell/MainMenuBar.h"
#include "shell/MenuContent.h"
#include "shell/ShellCommands.h"

#include "app/shell/RecordingDesktopHost.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace lumera;

namespace {

// Separators become "---", so one comparison covers the wording, the order and the grouping.
QStringList titles(const QMenu& menu) {
    QStringList shown;
    for (QAction* action : menu.actions())
        shown << (action->isSeparator() ? QString("---") : action->text());
    return shown;
}

// Looks one level deep and gives the first match; an item inside a submenu is not found. Every
// entry of the bar must have a menu, since it is used unchecked.
QAction* find(QMenuBar& bar, const QString& title) {
    for (QAction* menu : bar.actions())
        for (QAction* item : menu->menu()->actions())
            if (item->text() == title)
                return item;
    return nullptr;
}

} // namespace

TEST(MenuContent, ShowsShortcutsAccessibilityAndNoticeInOrder) {
    test::RecordingDesktopHost desktop;
    desktop.selectionLabel = "Ctrl+Alt+R";
    desktop.resumeLabel = "Ctrl+Alt+Shift+L";
    const Commands commands = shellCommands(desktop);
    MenuContent tray(desktop, commands, QIcon());
    // Qt draws what follows the tab character in the menu's shortcut column, so the host's label
    // is part of the action's text.
    EXPECT_EQ(titles(tray.menu()),
              (QStringList{"Read Selection\tCtrl+Alt+R", "Resume Reading\tCtrl+Alt+Shift+L", "---", "Open Lumera",
                           "Settings…", "Welcome and Setup…", "---", "Quit Lumera"}));

    desktop.trusted = false;
    desktop.shownNotice = QString("Shortcut Ctrl+Alt+R is not available");
    desktop.resumeLabel = "Ctrl+Shift+K";
    tray.build();
    const QStringList shown = titles(tray.menu());
    // The first six rows keep their places, so the comparison starts at the separator after
    // "Welcome and Setup…".
    EXPECT_EQ(shown.mid(6), (QStringList{"---", "Allow Accessibility to Read Selections…", "---",
                                         "Shortcut Ctrl+Alt+R is not available", "---", "Quit Lumera"}));
    EXPECT_EQ(shown[1], "Resume Reading\tCtrl+Shift+K");
    // Counting from 0, row 6 is a separator, 7 the permission, 8 a separator and 9 the notice,
    // which is there to be read and not chosen.
    EXPECT_FALSE(tray.menu().actions()[9]->isEnabled());
}

TEST(MenuContent, ResumeWithoutTabsSaysSo) {
    test::RecordingDesktopHost desktop;
    const Commands commands = shellCommands(desktop);
    MenuContent tray(desktop, commands, QIcon());
    tray.menu().actions()[1]->trigger();
    EXPECT_EQ(desktop.notices, QStringList{"Nothing to resume"});
    tray.menu().actions()[0]->trigger();
    EXPECT_EQ(desktop.calls.last(), "readSelection");
}

TEST(MainMenuBar, CommandsCarryTheirKeysAndActions) {
    test::RecordingDesktopHost desktop;
    QMenuBar bar;
    const Commands registry = shellCommands(desktop);
    MainMenuBar commands(registry, bar);
    struct Case {
        const char* title;
        QKeySequence keys;
        const char* call;
    };
    // An empty key sequence means that the item must carry no shortcut. The recorded call includes
    // its argument, which is how "cycleTabs 1" and "cycleTabs -1" are told apart.
    const Case cases[] = {
        {"Settings…", QKeySequence(Qt::CTRL | Qt::Key_Comma), "showSettings"},
        {"Import File…", QKeySequence(Qt::CTRL | Qt::Key_O), "importFiles"},
        {"Import Folder…", QKeySequence(), "importFolders"},
        {"Close Tab", QKeySequence(Qt::CTRL | Qt::Key_W), "closeTab"},
        {"Show Next Tab", QKeySequence(Qt::CTRL | Qt::Key_Tab), "cycleTabs 1"},
        {"Show Previous Tab", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), "cycleTabs -1"},
        {"Search or Run a Command…", QKeySequence(Qt::CTRL | Qt::Key_K), "togglePalette"},
        {"Highlights", QKeySequence(), "showHighlights"},
        {"Show or Hide Sidebar", QKeySequence(Qt::CTRL | Qt::Key_1), "toggleSidebar"},
        {"Show or Hide Companion", QKeySequence(Qt::CTRL | Qt::Key_3), "toggleCompanion"},
        {"Welcome and Setup…", QKeySequence(), "showSetup"},
    };
    for (const Case& c : cases) {
        QAction* item = find(bar, QString::fromUtf8(c.title));
        ASSERT_NE(item, nullptr) << c.title;
        EXPECT_EQ(item->shortcut(), c.keys) << c.title;
        item->trigger();
        EXPECT_EQ(desktop.calls.last(), c.call) << c.title;
    }
    QAction* updates = find(bar, "Check for Updates…");
    ASSERT_NE(updates, nullptr);
    EXPECT_FALSE(updates->isEnabled());
}

TEST(MainMenuBar, ThePreviousTabKeyReadsAsTypedAndTakesTheBacktabXSends) {
    test::RecordingDesktopHost desktop;
    QMainWindow window;
    const Commands registry = shellCommands(desktop);
    MainMenuBar commands(registry, *window.menuBar());
    QAction* previous = find(*window.menuBar(), "Show Previous Tab");
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Ctrl+Shift+Tab"));
    window.show();
    window.activateWindow();
    // Qt matches shortcuts against the active window, so a key sent earlier could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // With Shift held, Tab can arrive as the separate key Backtab, so the action has to answer to
    // it while still showing Ctrl+Shift+Tab.
    QTest::keyClick(&window, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(desktop.calls.last(), "cycleTabs -1");
}
