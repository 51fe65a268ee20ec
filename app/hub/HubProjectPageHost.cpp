/*
 * Adapts the hub to the project page: signals of the controller and the model are sent on as the
 * page's own, queries read the model or the app's lists, and actions pass to the app or are
 * dropped when there is none. Changes to the lists, the order or the page state also run
 * keepChoice, which compares the page's rows with those of its last pass and drops chosen rows
 * that have gone. A change of place discards that record.
 */
#include "hub/HubProjectPageHost.h"

#include "hub/HubBarMenu.h"
#include "hub/HubController.h"
#include "hub/HubModel.h"
#include "panes/OutlineLabels.h"

#include <QWidget>
#include <algorithm>

namespace lumera {

namespace {

// Handed out by reference when there is no app, so they have to outlive the call; a local empty
// vector would leave the caller with a dangling reference.
const std::vector<Project> noProjects;
const std::vector<LibrarySummary> noItems;

} // namespace

HubProjectPageHost::HubProjectPageHost(HubModel& model, HubController& actions, QWidget* view)
    : ProjectPageHost(view), model(model), actions(actions), view(view) {
    connect(&actions, &HubController::projectsChanged, this, &ProjectPageHost::listChanged);
    connect(&actions, &HubController::libraryChanged, this, &ProjectPageHost::listChanged);
    connect(&model, &HubModel::sortChanged, this, &ProjectPageHost::orderChanged);
    // The model has one signal for a new filter and a new choice and does not say which it was, so
    // both of the page's signals follow from it.
    connect(&model, &HubModel::pageChanged, this, &ProjectPageHost::orderChanged);
    connect(&model, &HubModel::pageChanged, this, &ProjectPageHost::choiceChanged);
    connect(&model, &HubModel::renamingChanged, this, &ProjectPageHost::renamingChanged);
    // Whatever changes what the page lists may drop chosen rows from it.
    for (auto signal : {&HubController::projectsChanged, &HubController::libraryChanged})
        connect(&actions, signal, this, &HubProjectPageHost::keepChoice);
    connect(&model, &HubModel::sortChanged, this, &HubProjectPageHost::keepChoice);
    // Connected after the signals sent on above, and Qt calls slots in the order they were
    // connected: the page hears of a change before the choice is trimmed for it.
    connect(&model, &HubModel::pageChanged, this, &HubProjectPageHost::keepChoice);
    // A new place starts from its own rows, not from the last page's.
    connect(&model, &HubModel::placeChanged, this, [this] { listed.reset(); });
}

const std::vector<Project>& HubProjectPageHost::projects() const {
    return actions.app() ? actions.app()->projects() : noProjects;
}

const std::vector<LibrarySummary>& HubProjectPageHost::libraryItems() const {
    return actions.app() ? actions.app()->libraryItems() : noItems;
}

bool HubProjectPageHost::hasChoice() const { return !model.pageChoice().chosen.isEmpty(); }
void HubProjectPageHost::clearChoice() { model.setPageChoice(PageChoice()); }

// Take rows A, B, C with B and C chosen, the anchor on C and the cursor on B. Once the listing is
// A, B, the choice is B alone, the anchor is unset and the cursor stays. A new order such as C, A,
// B also counts as a change, since the rows are compared in sequence, but lets nothing go.
void HubProjectPageHost::keepChoice() {
    AppServices* app = actions.app();
    const auto listing = app ? app->listing(model.place()) : std::nullopt;
    // No listing is not an empty listing: here the choice and the recorded rows stay as they were,
    // while an empty listing after a filled one clears the whole choice.
    if (!listing) return;
    const std::vector<QUuid> rows = listing->rowIDs();
    // The first pass after construction or a change of place has nothing to compare with, so it
    // records the rows and leaves the choice alone.
    const bool first = !listed.has_value();
    const bool changed = !first && *listed != rows;
    // Recorded before the choice is written back. Setting the choice can bring pageChanged and
    // with it this method again; the inner call then finds equal rows and returns, which ends the
    // recursion.
    listed = rows;
    if (!changed) return;
    PageChoice kept = model.pageChoice();
    const auto holds = [&rows](const QUuid& id) {
        return std::find(rows.begin(), rows.end(), id) != rows.end();
    };
    // erase() returns the iterator after the removed id, so the loop steps on by itself only past
    // ids it keeps. Each test scans the rows, a cost that the early return spares when they are
    // unchanged.
    for (auto it = kept.chosen.begin(); it != kept.chosen.end();)
        it = holds(*it) ? std::next(it) : kept.chosen.erase(it);
    // Tested against the rows and not against the chosen ids, so an anchor or cursor on a listed
    // row that is not chosen survives.
    if (kept.anchor && !holds(*kept.anchor)) kept.anchor.reset();
    if (kept.cursor && !holds(*kept.cursor)) kept.cursor.reset();
    model.setPageChoice(kept);
}

QString HubProjectPageHost::filter() const { return model.pageFilter(); }
void HubProjectPageHost::setFilter(const QString& text) { model.setPageFilter(text); }

// The titles follow the order of LibrarySort::allCases, by which sortIndex() and setSortIndex()
// count as well. If one of the three used another order, picking a title would set a different
// sort.
QStringList HubProjectPageHost::sortTitles() const {
    QStringList titles;
    for (const auto order : LibrarySort::allCases) titles << LibrarySort(order).menuTitle();
    return titles;
}

int HubProjectPageHost::sortIndex() const {
    const auto& all = LibrarySort::allCases;
    const auto at = std::find(all.begin(), all.end(), model.sort().value());
    return at == all.end() ? 0 : int(at - all.begin());
}

void HubProjectPageHost::setSortIndex(int index) {
    // Ignores -1, which Qt's combo boxes use for no selection, and an index equal to the number of
    // orders, the first one past the end.
    if (index < 0 || index >= int(LibrarySort::allCases.size())) return;
    model.setSort(LibrarySort(LibrarySort::allCases[size_t(index)]));
}

void HubProjectPageHost::goToProject(const QUuid& project) { model.go(HubPlace::project(project)); }
void HubProjectPageHost::goToFolder(const QUuid& folder, const QUuid& project) {
    model.go(HubPlace::folder(folder, project));
}
void HubProjectPageHost::openDocument(const LibrarySummary& summary) {
    if (AppServices* app = actions.app()) app->openSummary(summary);
}

void HubProjectPageHost::chooseFilesToAdd(const QUuid& project, const std::optional<QUuid>& folder) {
    if (AppServices* app = actions.app()) app->chooseFilesToAdd(project, folder);
}
void HubProjectPageHost::newFolderOnPage(const QUuid& project, const std::optional<QUuid>& parent) {
    if (AppServices* app = actions.app()) app->newFolderOnPage(project, parent);
}
void HubProjectPageHost::chooseFolderToLink(const QUuid& project) {
    if (AppServices* app = actions.app()) app->chooseFolderToLink(project);
}
void HubProjectPageHost::locateFolder(const ProjectSource& source) {
    if (AppServices* app = actions.app()) app->locateFolder(source);
}
void HubProjectPageHost::unlinkFolder(const ProjectSource& source) {
    if (AppServices* app = actions.app()) app->unlinkFolder(source);
}

void HubProjectPageHost::moveRows(const QStringList& lines, const QUuid& project,
                                  const std::optional<QUuid>& folder) {
    if (AppServices* app = actions.app()) app->moveDropped(lines, project, folder);
}
void HubProjectPageHost::importFile(const QString& path, const QUuid& project,
                                    const std::optional<QUuid>& folder) {
    if (AppServices* app = actions.app()) app->add({path}, project, folder);
}
void HubProjectPageHost::dropOnProject(const QUrl& url, const QUuid& project) {
    if (AppServices* app = actions.app()) app->receiveDrop({url}, project);
}

std::optional<ProjectPageHost::Renaming> HubProjectPageHost::renaming() const {
    const auto& now = model.renaming();
    if (!now || !model.renamesOnPage()) return std::nullopt;
    return Renaming{now->kind == HubModel::Renaming::Kind::project ? Renaming::Kind::project
                                                                   : Renaming::Kind::folder,
                    now->id};
}

QString HubProjectPageHost::renameDraft() const { return model.renameDraft(); }
void HubProjectPageHost::setRenameDraft(const QString& draft) { model.setRenameDraft(draft); }

void HubProjectPageHost::setRenameFrame(const QRectF& global) {
    // The pointer clears itself when the widget is destroyed. A frame that arrives after that
    // cannot be mapped, so the model keeps its last one.
    if (!view) return;
    // Only the corner is mapped, rounded to whole pixels first; the size passes through. With the
    // view's origin at (100, 50) on screen, a corner at (310.6, 200.2) rounds to (311, 200) and
    // becomes (211, 150).
    model.setRenameFrame(QRectF(view->mapFromGlobal(global.topLeft().toPoint()), global.size()));
}

void HubProjectPageHost::endRenaming(bool commit) {
    if (AppServices* app = actions.app()) app->endRenaming(commit);
}

void HubProjectPageHost::renameOnPage(const Project& project, const std::optional<ProjectFolder>& folder) {
    if (AppServices* app = actions.app()) app->renameOnPage(project, folder);
}

// The namespace is needed: the bare name would find this method first, and it would call itself
// without end.
QString HubProjectPageHost::minutesLabel(int minutes) const { return lumera::minutesLabel(minutes); }

QString HubProjectPageHost::selectionShortcut() const {
    return actions.app() ? actions.app()->selectionShortcutLabel() : QString();
}

QMenu* HubProjectPageHost::emptyMenu(QWidget* parent) { return new HubMenu(parent); }

} // namespace lumera
