/*
 * Fills the context menus of documents, projects and folders, together with the Move To submenu
 * that documents and folders share. Filling reads the app and the model to decide which actions to
 * offer, then connects callbacks that carry copies of the ids and rows they need, since the values
 * that filled the menu may be gone by the time an action fires. The callbacks either ask the app
 * to act or set state in the model, such as the document to be forgotten.
 */
#include "hub/HubMenus.h"

#include "Platform/OwnedWait.h"
#include "hub/HubBarMenu.h"
#include "hub/HubController.h"
#include "hub/HubHost.h"
#include "hub/HubModel.h"

#include <QCoroTask>
#include <QMenu>
#include <QPointer>

namespace lumera {

namespace {

QMenu* addSubmenu(QMenu& menu, const QString& title) {
    auto* submenu = new HubMenu(title, &menu);
    menu.addMenu(submenu);
    return submenu;
}

QAction* addDestructive(QMenu& menu, const QString& title) {
    QAction* action = menu.addAction(title);
    HubMenu::markDestructive(action);
    return action;
}

// A free coroutine: the hub may go while the store counts.
QCoro::Task<> countThenAsk(QPointer<HubController> hub, LibrarySummary summary) {
    std::optional<ForgetCounts> counts;
    try {
        auto counting = hub->app()->forgetCounts(summary.id);
        counts = co_await counting;
    } catch (const OwnerGone&) {
        // OwnerGone is passed on rather than treated as a failed count, which would go on to the
        // report below.
        throw;
    } catch (...) {
    }
    if (!hub || !hub->app()) co_return;
    if (!counts) {
        hub->app()->reportNothingForgotten();
        co_return;
    }
    hub->model().setForgettingAlso(counts->line());
    hub->model().setForgettingDocument(summary);
}

} // namespace

// The answer points into the given vector, so it holds only while that vector stays unchanged;
// null means no project contains the document.
const Project* projectHolding(const QUuid& document, const std::vector<Project>& projects) {
    for (const Project& project : projects)
        if (project.contains(document)) return &project;
    return nullptr;
}

// Walks the folders parent before child and gathers those with room for what is moved. depth is
// the height of the moved folders, 0 for a document: were ProjectFolder::deepest 3, a height of 2
// would fit under a folder at depth 1 (2 + 1 = 3) but not at depth 2 (2 + 2 = 4).
void HubMoveMenu::collectFolders(const std::optional<QUuid>& under, const Project& project,
                                 const QSet<QUuid>& skip, qint64 depth,
                                 std::vector<std::pair<QUuid, QString>>& into) {
    for (const ProjectFolder& folder : project.children(under)) {
        // Passing over a folder here also passes over its whole subtree, since the walk goes no
        // further down.
        if (skip.contains(folder.id)) continue;
        if (depth + project.depth(folder.id) <= ProjectFolder::deepest)
            into.emplace_back(folder.id, project.path(folder.id));
        collectFolders(folder.id, project, skip, depth, into);
    }
}

void HubMoveMenu::fill(QMenu& menu) const {
    const auto destination = [this](QMenu& into, const QString& title, const QUuid& project,
                                    const std::optional<QUuid>& folder) {
        QAction* item = into.addAction(title);
        item->setCheckable(true);
        // The top of a project is a folder of none, so two empty folders match. The current place
        // is shown ticked but cannot be chosen.
        const bool current = here && here->project == project && here->folder == folder;
        item->setChecked(current);
        item->setEnabled(!current);
        // Holds copies, because the HubMoveMenu is a temporary where the menus below fill it and
        // is gone before the item is triggered.
        QObject::connect(item, &QAction::triggered, item, [move = move, project, folder] {
            if (move) move(project, folder);
        });
    };
    for (const Project& project : projects) {
        std::vector<std::pair<QUuid, QString>> folders;
        collectFolders(std::nullopt, project, skip, folderDepth, folders);
        // Also reached when the project has folders but all were skipped or too deep; the project
        // itself is then its one destination.
        if (folders.empty()) {
            destination(menu, project.name, project.id, std::nullopt);
            continue;
        }
        QMenu* entry = addSubmenu(menu, project.name);
        destination(*entry, QStringLiteral("Top of ") + project.name, project.id, std::nullopt);
        entry->addSeparator();
        for (const auto& [id, path] : folders)
            destination(*entry, path, project.id, id);
    }
}

// Finds the project holding the document and then the page filed for it, so none means either no
// project or a document not filed as a page.
std::optional<ProjectPage> HubDocumentMenu::page() const {
    HubHost* app = actions.app();
    if (!app) return std::nullopt;
    const Project* home = projectHolding(summary.id, app->projects());
    if (!home) return std::nullopt;
    for (const ProjectPage& filed : home->pages)
        if (filed.documentID == summary.id) return filed;
    return std::nullopt;
}

void HubDocumentMenu::fill(QMenu& menu) const {
    HubHost* app = actions.app();
    if (!app) return;
    const LibrarySummary row = summary;

    const bool reading = readingState(row) == ReadingState::reading;
    QObject::connect(menu.addAction(reading ? QStringLiteral("Resume") : QStringLiteral("Open")),
                     &QAction::triggered, &menu, [app, row] { app->openSummary(row); });
    // Fixed when the menu is filled, so the action does what its label says even if the state
    // changes meanwhile.
    const bool read = row.read.state() == ReadState::read;
    QObject::connect(
        menu.addAction(read ? QStringLiteral("Mark as Unread") : QStringLiteral("Mark as Read")),
        &QAction::triggered, &menu, [app, id = row.id, read] { app->setRead(id, !read); });
    menu.addSeparator();

    const auto& projects = app->projects();
    std::optional<HubMoveMenu::Here> here;
    if (const Project* home = projectHolding(row.id, projects))
        here = HubMoveMenu::Here{home->id, home->folder(row.id)};
    HubMoveMenu{projects, here, {}, 0,
                [app, id = row.id](const QUuid& project, const std::optional<QUuid>& folder) {
                    app->move(id, project, folder);
                }}
        .fill(*addSubmenu(menu, QStringLiteral("Move To")));

    // The page was found through projectHolding() on the same document, so home is not null below.
    if (const auto filed = page()) {
        const Project* home = projectHolding(row.id, projects);
        const bool holdsPages = std::any_of(home->pages.begin(), home->pages.end(),
                                            [&](const ProjectPage& p) { return p.parentID == filed->id; });
        std::vector<ProjectPage> candidates;
        // Top-level pages alone can take a page, and a page that holds pages is not offered the
        // submenu, which keeps nesting made here one level deep. A page already nested still sees
        // its present parent among the candidates.
        for (const ProjectPage& p : home->pages)
            if (!p.parentID && p.id != filed->id) candidates.push_back(p);
        if (!holdsPages && !candidates.empty()) {
            QMenu* nest = addSubmenu(menu, QStringLiteral("Nest Under"));
            for (const ProjectPage& candidate : candidates) {
                QString title = QStringLiteral("Page");
                for (const LibrarySummary& item : app->libraryItems())
                    if (item.id == candidate.documentID) {
                        title = item.title;
                        break;
                    }
                QObject::connect(nest->addAction(title), &QAction::triggered, &menu,
                                 [app, page = filed->id, under = candidate.id] {
                                     app->movePage(page, under);
                                 });
            }
        }
        if (filed->parentID)
            QObject::connect(menu.addAction(QStringLiteral("Move Out of Page")),
                             &QAction::triggered, &menu,
                             [app, page = filed->id] { app->movePage(page, std::nullopt); });
    }

    // Called while filling, to decide whether to offer Close Tab, and again on the trigger, so the
    // tabs closed are those open at that time.
    const auto open = [&model = model, id = row.id] {
        std::vector<std::shared_ptr<ReadingTab>> holding;
        for (const auto& session : model.tabs())
            if (session->document() == id) holding.push_back(session);
        return holding;
    };
    if (!open().empty()) {
        menu.addSeparator();
        // The key closes the tab shown, which this is on the document's own tab.
        const bool shown = model.place() == HubPlace::tab(row.id);
        QAction* close = menu.addAction(QStringLiteral("Close Tab") +
                                        (shown ? QStringLiteral("\tCtrl+W") : QString()));
        // Every tab of the document as the tabs stood, so closing one leaves the walk whole.
        QObject::connect(close, &QAction::triggered, &menu, [open] {
            for (const auto& session : open()) session->close();
        });
    }
    menu.addSeparator();
    QObject::connect(addDestructive(menu, QStringLiteral("Delete")), &QAction::triggered, &menu,
                     [app, id = row.id] { app->deleteDocument(id); });
    QObject::connect(addDestructive(menu, QStringLiteral("Forget Document…")), &QAction::triggered,
                     &menu, [menu = *this] { menu.askToForget(); });
}

void HubDocumentMenu::askToForget() const {
    if (!actions.app()) return;
    // The task starts at once and runs on after its handle is dropped here, so it is given a
    // QPointer and a summary by value.
    countThenAsk(QPointer<HubController>(&actions), summary);
}

void HubProjectMenu::fill(QMenu& menu) const {
    HubHost* app = actions.app();
    if (!app) return;
    if (!onPage) {
        QObject::connect(menu.addAction(QStringLiteral("New Folder")), &QAction::triggered, &menu,
                         [app, id = project.id] { app->newFolder(id, std::nullopt); });
        QObject::connect(menu.addAction(QStringLiteral("Add Document…")), &QAction::triggered,
                         &menu, [menu = *this] { menu.addDocument(); });
        QObject::connect(menu.addAction(QStringLiteral("Rename")), &QAction::triggered, &menu,
                         [menu = *this] { menu.rename(); });
        menu.addSeparator();
    }
    QAction* remove = addDestructive(menu, QStringLiteral("Delete…"));
    // The last project is never deleted from here.
    remove->setEnabled(app->projects().size() >= 2);
    QObject::connect(remove, &QAction::triggered, &menu,
                     [&model = model, chosen = project] { model.setDeletingProject(chosen); });
}

void HubProjectMenu::addDocument() const {
    actions.bringForward();
    // Set before the palette opens, so the project is already in the model by then.
    model.setPaletteProject(project.id);
    actions.openPalette();
}

void HubProjectMenu::rename() const {
    // A project still named Project::untitled starts with empty text, so that name need not be
    // cleared before typing.
    model.startRenaming(HubRenaming::project(project.id),
                        project.name == Project::untitled ? QString() : project.name);
}

void HubFolderMenu::fill(QMenu& menu) const {
    HubHost* app = actions.app();
    if (!app) return;
    // A folder at depth 3 or more is not offered a new folder inside it.
    if (!onPage && project.depth(folder.id) <= 2)
        QObject::connect(menu.addAction(QStringLiteral("New Folder")), &QAction::triggered, &menu,
                         [app, p = project.id, f = folder.id] { app->newFolder(p, f); });
    if (!onPage) {
        QObject::connect(menu.addAction(QStringLiteral("Import File…")), &QAction::triggered,
                         &menu, [app, p = project.id, f = folder.id] { app->chooseFilesToAdd(p, f); });
        QObject::connect(menu.addAction(QStringLiteral("Rename")), &QAction::triggered, &menu,
                         [&model = model, f = folder, p = project] { model.startRenaming(f, p); });
    }
    // The folder's own subtree is skipped so it cannot be moved into itself, and its height is
    // counted so that its lowest folders still fit. The ticked entry is its parent, or the
    // project's top when it has none.
    HubMoveMenu{app->projects(), HubMoveMenu::Here{project.id, folder.parentID},
                project.subtree(folder.id), project.height(folder.id),
                [menu = *this](const QUuid& to, const std::optional<QUuid>& parent) {
                    menu.move(to, parent);
                }}
        .fill(*addSubmenu(menu, QStringLiteral("Move To")));
    menu.addSeparator();
    QObject::connect(addDestructive(menu, QStringLiteral("Delete Folder")), &QAction::triggered,
                     &menu, [app, f = folder.id] { app->deleteFolder(f); });
}

// Asks for the app again, since this runs when an item is chosen and not while the menu is filled.
void HubFolderMenu::move(const QUuid& toProject, const std::optional<QUuid>& parent) const {
    if (HubHost* app = actions.app()) app->moveFolder(folder.id, toProject, parent);
}

} // namespace lumera
