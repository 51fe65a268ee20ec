/*
 * Works out which rows the project page shows and deletes, moves, marks or renames what is chosen
 * there. The listing comes from the hub model's place, sort and filter, and the chosen rows are
 * the listed ones whose ids are in the page's choice. Deleting and moving copy those rows, empty
 * the choice, then work from the copy while they wait on the store. Renaming ends the renaming in
 * progress before it starts its own.
 */
#include "projects/ProjectsModel.h"

#include "Platform/OwnedWait.h"
#include "highlights/LibraryHighlights.h"
#include "hub/HubModel.h"
#include "library/LibraryModel.h"

#include <algorithm>

namespace lumera {

// Gives nothing for a place that is neither a project nor a folder, or that names one missing from
// projects_. The second does happen: setProjects sends its signal before reloadProjects repairs
// the place.
std::optional<ProjectListing> ProjectsModel::listing(const HubModel& hub) const {
    const HubPlace place = hub.place();
    std::optional<QUuid> projectID, folderID;
    if (place.kind == HubPlace::Kind::project) {
        projectID = place.id;
    } else if (place.kind == HubPlace::Kind::folder) {
        projectID = place.projectID;
        folderID = place.id;
    } else {
        return std::nullopt;
    }
    // Looked at where it is: the listing takes the one copy it keeps.
    const auto holder = std::find_if(projects_.begin(), projects_.end(),
                                     [&](const Project& each) { return each.id == *projectID; });
    if (holder == projects_.end()) return std::nullopt;
    if (folderID && std::none_of(holder->folders.begin(), holder->folders.end(),
                                 [&](const ProjectFolder& f) { return f.id == *folderID; }))
        return std::nullopt;
    return ProjectListing::sharing(*holder, folderID, library_().sharedItems(), hub.sort(),
                                   hub.pageFilter());
}

std::vector<ProjectListing::Row> ProjectsModel::chosenRows(const HubModel& hub) const {
    std::vector<ProjectListing::Row> chosen;
    const auto shown = listing(hub);
    if (!shown) return chosen;
    // Keeps the listing's order whatever the order of choosing: with rows A, B and C, choosing C
    // and then A gives A, C. An id the listing doesn't show is passed over.
    for (const auto& row : shown->rows)
        if (hub.pageChoice().chosen.contains(row.id())) chosen.push_back(row);
    return chosen;
}

QCoro::Task<> ProjectsModel::deleteChosen(HubModel& hub) {
    // Copied out first, because chosenRows reads the choice that is emptied below.
    const auto rows = chosenRows(hub);
    // Cleared before anything is deleted, so a second confirmation finds nothing to delete.
    hub.setConfirmingDelete(false);
    hub.setPageChoice(PageChoice());
    if (rows.empty()) co_return;
    // The bar leaves on this turn; the lists change on the next, so the window draws between.
    co_await pause(this, std::chrono::milliseconds(0));
    // From the last row up, in one store job: a thousand rows reload the lists once, not a
    // thousand times, so the window never stalls on them. Each row's failure is its own.
    struct Doomed {
        QUuid id;
        bool folder;
    };
    std::vector<Doomed> order;
    // Picks the tabs to close, the library rows to take out and, at the end, the highlights to
    // look for.
    QSet<QUuid> documents;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        order.push_back({row->id(), row->folder() != nullptr});
        if (row->document()) documents.insert(row->id());
    }
    for (const QUuid& id : documents)
        for (auto* tab : library_().sessions(id)) {
            // The save callback is taken away before saveAndClose, so closing the tab can't call
            // it for a document about to be deleted.
            tab->setOnSave({});
            tab->saveAndClose();
            break;
        }
    library_().removeAll(
        [&documents](const LibrarySummary& item) { return documents.contains(item.id); });
    const auto failures = co_await onStore(
        [](LibraryStore& store, std::vector<Doomed> order) {
            std::vector<std::exception_ptr> failed;
            for (const Doomed& each : order) {
                // Caught row by row: if the second of three rows throws, the first and third are
                // still deleted and one error comes back.
                try {
                    if (each.folder)
                        store.deleteFolder(each.id);
                    else
                        store.deleteDocument(each.id);
                } catch (...) {
                    failed.push_back(std::current_exception());
                }
            }
            return failed;
        },
        order);
    for (const auto& failure : failures) notices_.reportError(failure);
    // Read after the store job, so a folder folded or unfolded during the wait keeps its state.
    auto folded = hub_.foldedFolders();
    for (const Doomed& each : order)
        if (each.folder) folded.remove(each.id);
    hub_.setFoldedFolders(folded);
    co_await reloadProjects();
    co_await highlights_.reloadHighlights();
    // Asked of the highlights just reloaded, and told once however many documents left some
    // behind.
    if (std::any_of(highlights_.highlights().begin(), highlights_.highlights().end(),
                    [&documents](const Highlight& highlight) {
                        return highlight.documentID && documents.contains(*highlight.documentID);
                    }))
        notices_.report(
            QStringLiteral("Its highlights stay, with their sentences. Forget them in Highlights"));
}

QCoro::Task<> ProjectsModel::moveChosen(HubModel& hub, QUuid project, std::optional<QUuid> folder) {
    const auto rows = chosenRows(hub);
    hub.setPageChoice(PageChoice());
    for (const auto& row : rows) {
        std::function<void(LibraryStore&)> change;
        if (const LibrarySummary* document = row.document()) {
            change = [id = document->id, project, folder](LibraryStore& store) {
                store.moveDocument(id, project, folder);
            };
        } else {
            const QUuid id = row.folder()->folder.id;
            // A folder can't go into itself: with folders A and B chosen and A as the target, only
            // B moves. With no target folder nothing is skipped.
            if (folder == id) continue;
            change = [id, project, folder](LibraryStore& store) {
                store.moveFolder(id, project, folder);
            };
        }
        const auto outcome = co_await changeReloading(change, true);
        // A refused row is reported and the rest still move.
        if (outcome.failure) notices_.reportError(outcome.failure);
    }
}

bool ProjectsModel::anyChosenUnread(const HubModel& hub) const {
    const auto rows = chosenRows(hub);
    // Folder rows don't count, so a choice of folders alone gives false.
    return std::any_of(rows.begin(), rows.end(), [](const ProjectListing::Row& row) {
        return row.document() && row.document()->read.state() != ReadState::read;
    });
}

QCoro::Task<> ProjectsModel::toggleChosenRead(HubModel& hub) {
    // Decided once for the whole choice, since each write below can change the answer. With two
    // documents read and one unread, all three are written as read; only when none is unread are
    // they written the other way.
    const bool read = anyChosenUnread(hub);
    for (const auto& row : chosenRows(hub)) {
        const LibrarySummary* document = row.document();
        if (!document) continue;
        const auto open = library_().sessions(document->id);
        ReaderTab* tab = open.empty() ? nullptr : open.front();
        LibraryModel::Write write = LibraryModel::readWrite(read, document->id, clock_());
        co_await library_().recordReading(document->id, tab, std::move(write));
    }
}

// Both are taken by value, because endRenaming may reload and replace projects_ while this waits.
QCoro::Task<> ProjectsModel::renameOnPage(Project project, std::optional<ProjectFolder> folder) {
    co_await endRenaming(true);
    if (folder) {
        revealFolder(project, *folder);
        hub_.startRenaming({HubRenaming::Kind::folder, folder->id}, folder->name);
    } else {
        hub_.startRenaming({HubRenaming::Kind::project, project.id},
                           project.name == Project::untitled ? QString() : project.name);
    }
    hub_.setRenamesOnPage(true);
}

QCoro::Task<> ProjectsModel::newFolderOnPage(QUuid project, std::optional<QUuid> parent) {
    co_await newFolder(project, parent);
    // No renaming is in progress when the store refused the folder, and the flag is then left
    // alone.
    if (hub_.renaming()) hub_.setRenamesOnPage(true);
}

} // namespace lumera
