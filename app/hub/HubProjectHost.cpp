/*
 * Serves a project page from the hub: page state is read from and written to the model, while
 * actions on rows go to the app. The app is looked up through the controller on each call; without
 * one the actions do nothing, the listing is null and the shortcut label is empty. The listing is
 * cached here and built on demand, so a signal that touches its inputs first clears the cache and
 * then, at once or on the next turn, announces the change.
 */
#include "hub/HubProjectHost.h"

#include "hub/HubBarMenu.h"
#include "hub/HubController.h"
#include "hub/HubMenus.h"
#include "hub/HubModel.h"

#include <QTimer>
#include <utility>

namespace lumera {

HubProjectHost::HubProjectHost(HubModel& model, HubController& actions, QWidget* view,
                               QObject* parent)
    : HubRoomHost(model, actions, view, parent), lastFilter(model.pageFilter()) {
    // A new place or sort order is told at once. The cache is cleared before the signal, so a
    // listener that calls listing() from within it gets the rows of the new place.
    const auto relist = [this] {
        listed.reset();
        emit listingChanged();
    };
    // The library and the projects change in bursts (a thousand rows deleted reload both),
    // and the sidebar rebuilds on the same signal: the page follows on the next turn, once,
    // so neither waits on the other. The listing itself is never stale in between.
    for (auto signal : {&HubController::projectsChanged, &HubController::libraryChanged})
        connect(&actions, signal, this, [this] {
            // Has to come before the early return: if only the first signal of a burst cleared the
            // cache, a listing built between the first and the second would outlive the second.
            listed.reset();
            // Reads the old flag and raises it in one step. Of three signals in one turn, the
            // first reads false and starts the timer; the other two read true and stop here.
            if (std::exchange(relistPending, true)) return;
            QTimer::singleShot(0, this, [this] {
                // Lowered before the signal, so a change that a listener causes during it starts a
                // timer of its own and is not swallowed.
                relistPending = false;
                emit listingChanged();
            });
        });
    for (auto signal : {&HubModel::placeChanged, &HubModel::sortChanged})
        connect(&model, signal, this, relist);
    connect(&model, &HubModel::renamingChanged, this, &ProjectPageHost::pageChanged);
    connect(&model, &HubModel::pageChanged, this, [this] {
        // The filter is one of the listing's inputs; the choice and the question are not.
        if (this->model.pageFilter() != lastFilter) {
            // Stored before the signal, so a listener that sets off pageChanged again is compared
            // with the new filter and does not relist a second time.
            lastFilter = this->model.pageFilter();
            listed.reset();
            emit listingChanged();
        }
        // Sent for a filter change too, after listingChanged, so listeners hear of the new rows
        // before the page state.
        emit pageChanged();
    });
}

// The cache has two kinds of empty: unset means not built since the last change, while a set null
// means the app had no listing for this place. The second is kept as an answer, so the app is not
// asked again until an input changes. Without an app nothing is cached, and the first call after
// one appears builds the listing.
std::shared_ptr<const ProjectListing> HubProjectHost::listing() const {
    HubHost* app = actions.app();
    if (!app) return nullptr;
    if (!listed) {
        auto made = app->listing(model.place());
        listed = made ? std::make_shared<const ProjectListing>(std::move(*made)) : nullptr;
    }
    // The caller shares ownership: a listing it still holds stays alive and unchanged after the
    // cache is cleared, but is then the old one.
    return *listed;
}

const PageChoice& HubProjectHost::pageChoice() const { return model.pageChoice(); }
void HubProjectHost::setPageChoice(const PageChoice& choice) { model.setPageChoice(choice); }
bool HubProjectHost::confirmingDelete() const { return model.confirmingDelete(); }
void HubProjectHost::setConfirmingDelete(bool confirming) { model.setConfirmingDelete(confirming); }
QString HubProjectHost::pageFilter() const { return model.pageFilter(); }
void HubProjectHost::setPageFilter(const QString& filter) { model.setPageFilter(filter); }
LibrarySort HubProjectHost::sort() const { return model.sort(); }
void HubProjectHost::setSort(LibrarySort sort) { model.setSort(sort); }

// Empty unless a rename is under way, takes place on the page and concerns a folder. A project
// being renamed on the page gives nothing here, though renaming() reports it.
std::optional<QUuid> HubProjectHost::folderRenamedOnPage() const {
    const auto& renaming = model.renaming();
    if (!renaming || !model.renamesOnPage() || renaming->kind != HubRenaming::Kind::folder)
        return std::nullopt;
    return renaming->id;
}

void HubProjectHost::setShownRows(const std::optional<std::vector<QUuid>>& rows) {
    model.setShownRows(rows);
}
void HubProjectHost::setQuestionShown(bool shown) { model.setQuestionShown(shown); }

void HubProjectHost::open(const QUuid& row) {
    if (HubHost* app = actions.app()) app->open(row);
}
void HubProjectHost::openSummary(const LibrarySummary& document) {
    if (HubHost* app = actions.app()) app->openSummary(document);
}
void HubProjectHost::setRead(const QUuid& document, bool read) {
    if (HubHost* app = actions.app()) app->setRead(document, read);
}
void HubProjectHost::moveDocument(const QUuid& document, const QUuid& project,
                                  const std::optional<QUuid>& folder) {
    if (HubHost* app = actions.app()) app->move(document, project, folder);
}
void HubProjectHost::moveFolder(const QUuid& folder, const QUuid& project,
                                const std::optional<QUuid>& parent) {
    if (HubHost* app = actions.app()) app->moveFolder(folder, project, parent);
}
void HubProjectHost::renameOnPage(const Project& project, const std::optional<ProjectFolder>& folder) {
    if (HubHost* app = actions.app()) app->renameOnPage(project, folder);
}
void HubProjectHost::askToForget(const LibrarySummary& document) {
    HubDocumentMenu{document, model, actions}.askToForget();
}

bool HubProjectHost::anyChosenUnread() const {
    return actions.app() && actions.app()->anyChosenUnread();
}
void HubProjectHost::toggleChosenRead() {
    if (HubHost* app = actions.app()) app->toggleChosenRead();
}
void HubProjectHost::moveChosen(const QUuid& project, const std::optional<QUuid>& folder) {
    if (HubHost* app = actions.app()) app->moveChosen(project, folder);
}
void HubProjectHost::deleteChosen() {
    if (HubHost* app = actions.app()) app->deleteChosen();
}

void HubProjectHost::newFolderOnPage(const QUuid& project, const std::optional<QUuid>& parent) {
    if (HubHost* app = actions.app()) app->newFolderOnPage(project, parent);
}
void HubProjectHost::chooseFolderToLink(const QUuid& project) {
    if (HubHost* app = actions.app()) app->chooseFolderToLink(project);
}
void HubProjectHost::locateFolder(const ProjectSource& source) {
    if (HubHost* app = actions.app()) app->locateFolder(source);
}
void HubProjectHost::unlinkFolder(const ProjectSource& source) {
    if (HubHost* app = actions.app()) app->unlinkFolder(source);
}

std::optional<ProjectPageHost::Renaming> HubProjectHost::renaming() const {
    const auto& now = model.renaming();
    if (!now || !model.renamesOnPage()) return std::nullopt;
    // The hub and the page have separate Kind enums, matched here by name and not by a cast.
    // Whatever is not a project becomes a folder, so a third kind in the hub's enum would need its
    // own case.
    return Renaming{now->kind == HubRenaming::Kind::project ? Renaming::Kind::project
                                                                   : Renaming::Kind::folder,
                    now->id};
}

QString HubProjectHost::selectionShortcut() const {
    return actions.app() ? actions.app()->selectionShortcutLabel() : QString();
}

// The page's Here and the move menu's are different types, so the fields are copied across, and an
// empty one stays empty. The menu helper is a temporary that lasts for this one statement; `move`
// is handed on to it.
void HubProjectHost::fillMoveMenu(QMenu& menu, const std::optional<Here>& here,
                                  const QSet<QUuid>& skip, qint64 depth, Move move) {
    std::optional<HubMoveMenu::Here> at;
    if (here) at = HubMoveMenu::Here{here->project, here->folder};
    HubMoveMenu{projects(), at, skip, depth, std::move(move)}.fill(menu);
}

} // namespace lumera
