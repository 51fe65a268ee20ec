/*
 * Fills the menu bar with its five menus in the constructor, asking the commands to add an action
 * for each identifier. The identifiers are those registered in shellCommands, where each command's
 * text, keys and callback are defined, so only the grouping, the order and the separators are
 * settled here.
 */
#include "shell/MainMenuBar.h"

#include "commands/Commands.h"
#include "hub/HubBarMenu.h"

#include <QMenu>
#include <QMenuBar>

namespace lumera {

MainMenuBar::MainMenuBar(const Commands& commands, QMenuBar& bar, QObject* parent)
    : QObject(parent) {
    dressMenuBar(bar);
    // The bar's menus are the application's own, in its colours rather than the style's.
    const auto addMenu = [&bar](const QString& title) -> QMenu* {
        // QMenuBar does not take ownership of a menu passed to addMenu, so the bar is handed to
        // the menu when it is made.
        auto* menu = new HubMenu(title, &bar);
        bar.addMenu(menu);
        return menu;
    };
    QMenu* app = addMenu(QStringLiteral("Lumera"));
    // Identifiers are plain text that the compiler cannot check, so one renamed in shellCommands
    // has to be renamed here and in the tray menu too.
    commands.addTo(*app, QStringLiteral("updates"));
    commands.addTo(*app, QStringLiteral("settings"));
    app->addSeparator();
    commands.addTo(*app, QStringLiteral("quit"));

    QMenu* file = addMenu(QStringLiteral("File"));
    commands.addTo(*file, QStringLiteral("file"));
    commands.addTo(*file, QStringLiteral("folder"));
    file->addSeparator();
    commands.addTo(*file, QStringLiteral("closeTab"));
    commands.addTo(*file, QStringLiteral("nextTab"));
    commands.addTo(*file, QStringLiteral("previousTab"));

    QMenu* read = addMenu(QStringLiteral("Read"));
    commands.addTo(*read, QStringLiteral("palette"));
    read->addSeparator();
    commands.addTo(*read, QStringLiteral("resume"));
    commands.addTo(*read, QStringLiteral("highlights"));

    QMenu* view = addMenu(QStringLiteral("View"));
    commands.addTo(*view, QStringLiteral("sidebar"));
    commands.addTo(*view, QStringLiteral("companion"));
    view->addSeparator();

    QMenu* help = addMenu(QStringLiteral("Help"));
    commands.addTo(*help, QStringLiteral("setup"));
}

} // namespace lumera
