#include "shell/AppModel.h"
#include "Platform/ErrorSentence.h"
#include "library/LibraryModel.h"

#include <QCoroFuture>
#include <algorithm>

namespace lumera {

QCoro::Task<std::optional<LibraryEntry>> AppModel::fileAnswerPage(Document page, QUuid source) {
    LibraryEntry entry;
    entry.document = std::move(page);
    const QUuid id = entry.document.id;
    const auto home = Project::home(source, projects_->projects());
    const auto homeID = home ? std::optional<QUuid>(home->id) : std::nullopt;
    try {
        co_await onStore(
            [](LibraryStore& store, auto entry, auto homeID) { store.save(entry, homeID); }, entry,
            homeID);
    } catch (...) {
        notices_.report(QStringLiteral("Couldn't save the page: ") +
               errorSentence(std::current_exception()));
        co_return std::nullopt;
    }
    // From here the page is stored: a later step that fails is reported for what it is, and
    // the caller still gets the stored entry, so it records the page and never keeps a second.
    std::optional<LibrarySummary> summary;
    try {
        summary =
            co_await onStore([](LibraryStore& store, auto id) { return store.summary(id); }, id);
    } catch (...) {
    }
    library().insert(summary.value_or(entry.summary()));
    if (home) {
        const auto parent = home->parentRow(source);
        const auto folder = home->folder(source);
        const Date now = clock_();
        try {
            co_await onStore(
                [](LibraryStore& store, auto id, auto project, auto parent, auto folder, auto now) {
                    store.addPage(id, project, parent, now);
                    if (!parent && folder) store.moveDocument(id, project, folder);
                },
                id, home->id, parent, folder, now);
        } catch (...) {
            notices_.reportError(std::current_exception());
        }
    }
    co_await projects_->reloadProjects();
    co_return entry;
}

} // namespace lumera
