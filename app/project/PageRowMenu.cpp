/*
 * Fills the context menu of a page row with the items that suit a document or a folder, each wired
 * to a call on the page's host. The handlers hold a pointer to the host and copies of the ids or
 * records they need, not the PageRowMenu itself, so that object may go once the menu is filled,
 * but the host must still be there when an item is triggered. Both kinds of row share askToDelete,
 * which puts the question rather than deleting.
 */
#include "project/PageRowMenu.h"

#include "project/LibrarySort.h"
#include "project/ProjectPageHost.h"

#include <QMenu>

namespace lumera {

namespace {

// Destructive items say so to assistive technology and keep the window's menu look.
QAction* destructive(QMenu& menu, const QString& title) {
    QAction* item = menu.addAction(title);
    // The window's menus draw items with this mark in the warning colour.
    item->setProperty("lumeraDestructive", true);
    return item;
}

QMenu* submenu(QMenu& menu, ProjectPageHost& host, const QString& title) {
    // QMenu::addMenu does not take ownership of the submenu, so its lifetime rests on what
    // emptyMenu does with the parent passed here.
    QMenu* sub = host.emptyMenu(&menu);
    sub->setTitle(title);
    menu.addMenu(sub);
    return sub;
}

} // namespace

void PageRowMenu::fill(QMenu& menu) const {
    if (const LibrarySummary* document = row.document())
        fillDocument(menu, *document);
    else
        fillFolder(menu, row.folder()->folder);
}

void PageRowMenu::askToDelete(ProjectPageHost& host, const QUuid& row) {
    // The choice first: a change of the chosen set withdraws a pending question.
    host.setPageChoice(PageChoice::only(row));
    // A question still open after the choice is left as it stands.
    if (!host.confirmingDelete()) host.setConfirmingDelete(true);
}

void PageRowMenu::fillDocument(QMenu& menu, const LibrarySummary& document) const {
    ProjectPageHost* to = &host;
    const bool reading = readingState(document) == ReadingState::reading;
    // The lambda captures `document` by value, so it keeps its own copy of the summary even if the
    // listing changes while the menu is open.
    QObject::connect(menu.addAction(reading ? QStringLiteral("Resume") : QStringLiteral("Open")),
                     &QAction::triggered, &menu, [to, document] { to->openSummary(document); });
    // Separate from `reading` above: this mark decides the item's wording, and the handler sets
    // the opposite of what it was when the menu was built.
    const bool read = document.read.state() == ReadState::read;
    QObject::connect(
        menu.addAction(read ? QStringLiteral("Mark as Unread") : QStringLiteral("Mark as Read")),
        &QAction::triggered, &menu, [to, id = document.id, read] { to->setRead(id, !read); });
    menu.addSeparator();
    QMenu* move = submenu(menu, host, QStringLiteral("Move To"));
    const ProjectPageHost::Here here{listing.project.id, listing.project.folder(document.id)};
    // A document brings no folders along, hence the empty set and the height of 0; fillFolder
    // passes the folder's subtree and height in their place.
    host.fillMoveMenu(*move, here, {}, 0,
                      [to, id = document.id](const QUuid& project, const std::optional<QUuid>& folder) {
                          to->moveDocument(id, project, folder);
                      });
    menu.addSeparator();
    QObject::connect(destructive(menu, QStringLiteral("Delete…")), &QAction::triggered, &menu,
                     [to, id = row.id()] { askToDelete(*to, id); });
    QObject::connect(destructive(menu, QStringLiteral("Forget Document…")), &QAction::triggered,
                     &menu, [to, document] { to->askToForget(document); });
}

void PageRowMenu::fillFolder(QMenu& menu, const ProjectFolder& folder) const {
    ProjectPageHost* to = &host;
    const Project& project = listing.project;
    QObject::connect(menu.addAction(QStringLiteral("Open")), &QAction::triggered, &menu,
                     [to, id = folder.id] { to->open(id); });
    // A folder already at depth `deepest` gets no New Folder item, since a child would lie one
    // level too deep.
    if (project.depth(folder.id) <= ProjectFolder::deepest - 1)
        QObject::connect(menu.addAction(QStringLiteral("New Folder")), &QAction::triggered, &menu,
                         [to, project = project.id, id = folder.id] { to->newFolder(project, id); });
    QObject::connect(menu.addAction(QStringLiteral("Import File…")), &QAction::triggered, &menu,
                     [to, project = project.id, id = folder.id] { to->chooseFilesToAdd(project, id); });
    QObject::connect(menu.addAction(QStringLiteral("Rename")), &QAction::triggered, &menu,
                     [to, project, folder] { to->renameOnPage(project, folder); });
    QMenu* move = submenu(menu, host, QStringLiteral("Move To"));
    // The folder's present place is its parent, not itself; no parent means it lies directly in
    // the project.
    host.fillMoveMenu(*move, ProjectPageHost::Here{project.id, folder.parentID},
                      project.subtree(folder.id), project.height(folder.id),
                      [to, id = folder.id](const QUuid& target, const std::optional<QUuid>& parent) {
                          to->moveFolder(id, target, parent);
                      });
    menu.addSeparator();
    QObject::connect(destructive(menu, QStringLiteral("Delete Folder…")), &QAction::triggered,
                     &menu, [to, id = row.id()] { askToDelete(*to, id); });
}

} // namespace lumera
