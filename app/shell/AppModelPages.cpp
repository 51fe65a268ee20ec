#include "shell/AppModel.h"
#include "Platform/ErrorSentence.h"
#include "imports/OpeningModel.h"
#include "library/LibraryModel.h"

#include <QCoroFuture>
#include <algorithm>

namespace lumera {

QCoro::Task<> AppModel::deleteDocument(QUuid id) {
    for (auto* tab : opening_->tabs(id)) {
        tab->setOnSave({});
        tab->saveAndClose();
        break;
    }
    library().removeAll([id](const LibrarySummary& item) { return item.id == id; });
    std::exception_ptr failure;
    try {
        co_await onStore([](LibraryStore& store, auto id) { store.deleteDocument(id); }, id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) notices_.reportError(failure);
    co_await reloadProjects();
    co_await highlights_->reloadHighlights();
    if (std::any_of(highlights_->highlights().begin(), highlights_->highlights().end(),
                    [id](const Highlight& highlight) { return highlight.documentID == id; }))
        notices_.report(
            QStringLiteral("Its highlights stay, with their sentences. Forget them in Highlights"));
}

} // namespace lumera
