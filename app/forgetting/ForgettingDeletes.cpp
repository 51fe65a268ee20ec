/*
 * Deletes one document: closes its tab, drops its row, has the store delete it, then reloads
 * projects and highlights.
 */
#include "forgetting/ForgettingModel.h"

#include "Platform/OwnedWait.h"
#include "highlights/LibraryHighlights.h"
#include "library/LibraryModel.h"
#include "projects/ProjectsModel.h"

#include <algorithm>

namespace lumera {

QCoro::Task<> ForgettingModel::deleteDocument(QUuid id) {
    for (auto* tab : library_().sessions(id)) {
        // Cleared before the close, so the save within saveAndClose has no hook left to hand the
        // deleted document to.
        tab->setOnSave({});
        tab->saveAndClose();
        break;
    }
    library_().removeAll([id](const LibrarySummary& item) { return item.id == id; });
    std::exception_ptr failure;
    try {
        co_await onStore([](LibraryStore& store, auto id) { store.deleteDocument(id); }, id);
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed delete doesn't end the work: it is reported, and both reloads still run.
    if (failure) notices_.reportError(failure);
    co_await projects_.reloadProjects();
    co_await highlights_.reloadHighlights();
    // Asked after the reload, since the answer comes from the list it refreshes.
    if (std::any_of(highlights_.highlights().begin(), highlights_.highlights().end(),
                    [id](const Highlight& highlight) { return highlight.documentID == id; }))
        notices_.report(
            QStringLiteral("Its highlights stay, with their sentences. Forget them in Highlights"));
}

} // namespace lumera
