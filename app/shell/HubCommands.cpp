/*
 * Fills the given menu bar once, at construction, with actions that, apart from Quit, forward to
 * the shell's roads. Menus belong to the bar and actions to their menus; this object is the
 * context of the forwarding connections, so they end when it is destroyed. The roads object is
 * held by reference and must outlive it.
 */
#include "shell/HubCommands.h"

#include "shell/ShellRoads.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace lumera {

HubCommands::HubCommands(ShellRoads& roads, QMenuBar& bar, QObject* parent) : QObject(parent), roads(roads) {
    QMenu* app = bar.addMenu(QStringLiteral("Lumera"));
    // The lambdas capture `this` and name the member explicitly, because the constructor's
    // parameter of the same name hides it and is not captured.
    QAction* updates = app->addAction(QStringLiteral("Check for Updates…"), this, [this] { this->roads.checkForUpdates(); });
    // Whether a check is possible is asked again each time the menu opens; the call below sets the
    // state before the first opening.
    connect(app, &QMenu::aboutToShow, this, [this, updates] { updates->setEnabled(this->roads.canCheckForUpdates()); });
    updates->setEnabled(roads.canCheckForUpdates());
    app->addAction(QStringLiteral("Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma), this,
                   [this] { this->roads.showSettings(); });
    app->addSeparator();
    // Quitting goes straight to the application, whose aboutToQuit signal DesktopShell uses to run
    // the delegate's willTerminate.
    app->addAction(QStringLiteral("Quit Lumera"), QKeySequence::Quit, qApp, &QApplication::quit);

    QMenu* file = bar.addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Import File…"), QKeySequence(Qt::CTRL | Qt::Key_O), this,
                    [this] { this->roads.importFiles(); });
    file->addAction(QStringLiteral("Import Folder…"), this, [this] { this->roads.importFolders(); });
    file->addSeparator();
    file->addAction(QStringLiteral("Close Tab"), QKeySequence(Qt::CTRL | Qt::Key_W), this,
                    [this] { this->roads.closeTab(); });
    // Ctrl is the key on this desktop where the Mac used Control for tab cycling.
    file->addAction(QStringLiteral("Show Next Tab"), QKeySequence(Qt::CTRL | Qt::Key_Tab), this,
                    [this] { this->roads.cycleTabs(1); });
    // Named with Tab, as the keys read; X sends Shift+Tab as Backtab, which the shortcut
    // map takes for Shift+Tab.
    file->addAction(QStringLiteral("Show Previous Tab"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), this,
                    [this] { this->roads.cycleTabs(-1); });

    QMenu* read = bar.addMenu(QStringLiteral("Read"));
    read->addAction(QStringLiteral("Search or Run a Command…"), QKeySequence(Qt::CTRL | Qt::Key_K), this,
                    [this] { this->roads.togglePalette(); });
    read->addSeparator();
    // Goes through resumeReading, not resume(): with no tab to show, the false answer becomes a
    // notice instead of being lost.
    read->addAction(QStringLiteral("Resume Reading"), this, [this] { resumeReading(this->roads); });
    read->addAction(QStringLiteral("Highlights"), this, [this] { this->roads.showHighlights(); });

    QMenu* view = bar.addMenu(QStringLiteral("View"));
    view->addAction(QStringLiteral("Show or Hide Sidebar"), QKeySequence(Qt::CTRL | Qt::Key_1), this,
                    [this] { this->roads.toggleSidebar(); });
    view->addAction(QStringLiteral("Show or Hide Companion"), QKeySequence(Qt::CTRL | Qt::Key_3), this,
                    [this] { this->roads.toggleCompanion(); });
    view->addSeparator();

    QMenu* help = bar.addMenu(QStringLiteral("Help"));
    help->addAction(QStringLiteral("Welcome and Setup…"), this, [this] { this->roads.showSetup(); });
}

} // namespace lumera
