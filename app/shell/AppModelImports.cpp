/*
 * Drives the import queue: the rows are kept in the store, a pool thread works through them, and
 * bulk_ holds the list the app shows. The entry points change the store first, read the list back
 * and then start the loop, which sends finished rows to importFinished and finishes in endImports.
 * Files handed over to be opened are remembered in handed_ until their rows settle, and then the
 * last one that succeeded is opened. One loop runs at a time, guarded by bulk_->running().
 */
#include "Import/BulkImport.h"
#include "Platform/FolderPath.h"
#include "imports/ImportModel.h"
#include "shell/AppModel.h"
#include "library/LibraryModel.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QUrl>
#include <QtConcurrentRun>
#include <algorithm>
#include <atomic>
#include <utility>

namespace lumera {

QCoro::Task<> AppModel::queueImports(std::vector<QString> paths) {
    bulk_->setShowsList(false);
    const auto files =
        co_await poolWork([](auto paths) { return BulkImport::files(paths); }, paths);
    const Date now = clock_();
    try {
        bulk_->setItems(co_await onStore(
            [](LibraryStore& store, auto files, auto now) {
                store.enqueueImports(files, now);
                // Clears the stop mark that endImports leaves in the store after a stopped run.
                store.setImportsStopped(false);
                return store.importItems();
            },
            files, now));
    } catch (...) {
        notices_.reportError(std::current_exception());
        co_return;
    }
    runImports();
}

QCoro::Task<> AppModel::openHandedFiles(std::vector<QString> paths) {
    if (paths.empty()) co_return;
    // Taken before the first wait, so it belongs to the moment the files were handed over and not
    // to the end of their import.
    const OpenRequest request = openRequest();
    const Date now = clock_();
    std::vector<ImportItem> items;
    try {
        items = co_await onStore(
            [](LibraryStore& store, auto paths, auto now) {
                store.enqueueImports(paths, now);
                return store.importItems();
            },
            paths, now);
    } catch (...) {
        notices_.reportError(std::current_exception());
        co_return;
    }
    HandedFiles handed{{}, request};
    for (const QString& path : paths) {
        const QString location = FolderPath::standardized(path);
        const auto row = std::find_if(items.begin(), items.end(), [&](const ImportItem& item) {
            return item.location == location && item.state == ImportItem::State::pending;
        });
        // A path given twice finds the same row both times, and the second search keeps its id
        // from being added again. A path without a pending row is left out.
        if (row != items.end() &&
            std::find(handed.items.begin(), handed.items.end(), row->id) == handed.items.end())
            handed.items.push_back(row->id);
    }
    // Set before the loop starts, because settleHandedFiles does nothing while handed_ is empty.
    handed_ = std::move(handed);
    bulk_->setItems(std::move(items));
    runImports();
}

// Runs after each finished row and acts once, when no handed row is pending or stopped any more.
// Say 4 is imported, 5 failed with a detail and 6 is pending: it returns. Once 6 is imported too,
// it reports the detail of 5 and opens the document of 6.
void AppModel::settleHandedFiles() {
    if (!handed_) return;
    const auto& items = bulk_->items();
    std::vector<const ImportItem*> rows;
    for (std::int64_t id : handed_->items) {
        const auto row = std::find_if(items.begin(), items.end(),
                                      [&](const ImportItem& item) { return item.id == id; });
        // A row that has left the queue must not hold the others back, so it is passed over.
        if (row == items.end()) continue;
        if (row->state == ImportItem::State::pending || row->state == ImportItem::State::stopped)
            return; // not all settled yet
        rows.push_back(&*row);
    }
    // When the queue holds nothing but these, it is emptied once the loop ends: a file opened
    // from outside leaves no import strip behind.
    if (std::all_of(items.begin(), items.end(), [&](const ImportItem& item) {
            return std::find(handed_->items.begin(), handed_->items.end(), item.id) !=
                   handed_->items.end();
        }))
        clearHandedAfter_ = handed_->items;
    // Copied out before the reset destroys it. With handed_ empty, later calls return at the top
    // and nothing is opened twice.
    const OpenRequest request = handed_->request;
    handed_.reset();
    std::optional<QUuid> last;
    QStringList failed;
    for (const ImportItem* row : rows) {
        // Each success overwrites the one before, so the last in handed order is opened.
        if (row->documentID && row->state != ImportItem::State::failed)
            last = row->documentID;
        else if (row->detail)
            failed << *row->detail;
    }
    if (!failed.isEmpty()) notices_.report(failed.join(QStringLiteral(". ")));
    if (!last) return;
    // The lambda captures nothing and takes its state as parameters, which are copied into the
    // coroutine's frame. Captures would die with the temporary lambda at the end of this
    // statement, while the coroutine may still be waiting.
    [](AppModel* self, QUuid id, OpenRequest request) -> QCoro::Task<> {
        QPointer<AppModel> model(self);
        try {
            auto entry = co_await self->onStore(
                [](LibraryStore& store, auto id) { return store.loadEntry(id); }, id);
            if (model && entry) co_await model->finishOpen(std::move(*entry), request);
        } catch (...) {
            if (model) model->notices().reportError(std::current_exception());
        }
    }(this, *last, request);
}

bool AppModel::importsRunning() const {
    return bulk_->running();
}

void AppModel::runImports() {
    if (bulk_->running()) return;
    // Set before the worker starts, so a second call returns above instead of starting another
    // loop over the same rows.
    bulk_->setRunning(true);
    bulk_->setStopping(false);
    runImportsLoop();
}

void AppModel::runImportsLoop() {
    // The loop asks whether to stop between files, from its own thread: it reads a flag
    // that follows the model's, never the main thread itself.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    // Only changes are copied to the flag. Its initial false is right because runImports has just
    // cleared stopping.
    auto watch = connect(bulk_.get(), &ImportModel::stoppingChanged, this,
                         [this, stop] { stop->store(bulk_->stopping()); });
    QPointer<AppModel> model(this);
    LibraryStore* store = store_.get();
    auto run = QtConcurrent::run([store, stop, model] {
        BulkImport::run(
            *store, BulkImport::fileTimeout, [stop] { return stop->load(); },
            [model](const ImportItem& item) {
                // This callback runs on the worker, so the row is queued to the model's own
                // thread. The model may go before the call is delivered, hence the check inside.
                QMetaObject::invokeMethod(
                    model,
                    [model, item] {
                        if (model) model->importFinished(item);
                    },
                    Qt::QueuedConnection);
            });
    });
    [](QFuture<void> run, QPointer<AppModel> model,
       QMetaObject::Connection watch) -> QCoro::Task<> {
        std::exception_ptr failure;
        try {
            co_await run;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!model) co_return;
        // Each run makes its own connection, and without this they would pile up on the import
        // model.
        QObject::disconnect(watch);
        if (failure) model->notices().reportError(failure);
        co_await model->endImports();
    }(run, model, watch);
}

void AppModel::importFinished(const ImportItem& item) {
    auto items = bulk_->items();
    auto row = std::find_if(items.begin(), items.end(),
                            [&](const ImportItem& each) { return each.id == item.id; });
    if (row == items.end()) return;
    *row = item;
    bulk_->setItems(std::move(items));
    // Must follow setItems, as it reads the row states from bulk_.
    settleHandedFiles();
    if (item.state != ImportItem::State::imported || !item.documentID) return;
    const QUuid id = *item.documentID;
    // A document the library already lists needs no summary from the store.
    const auto& listed = library().items();
    if (std::any_of(listed.begin(), listed.end(),
                    [&](const LibrarySummary& summary) { return summary.id == id; }))
        return;
    [](AppModel* self, QUuid id) -> QCoro::Task<> {
        QPointer<AppModel> model(self);
        try {
            auto summary = co_await self->onStore(
                [](LibraryStore& store, auto id) { return store.summary(id); }, id);
            if (model && summary) model->library().update(*summary);
        } catch (...) {
        }
    }(this, id);
}

QCoro::Task<> AppModel::endImports() {
    // Cleared first: clearImports below returns at once while this is set, and a run requested
    // during the waits could not start.
    bulk_->setRunning(false);
    // Taken and emptied in one step, so these ids count for this run alone.
    const std::vector<std::int64_t> handed = std::exchange(clearHandedAfter_, {});
    try {
        if (bulk_->stopping()) {
            co_await onStore([](LibraryStore& store) { store.setImportsStopped(true); });
            bulk_->setStopping(false);
        }
        bulk_->setItems(co_await onStore([](LibraryStore& store) { return store.importItems(); }));
    } catch (...) {
        notices_.reportError(std::current_exception());
        co_return;
    }
    // Checked again on what the queue holds now: files queued meanwhile are kept.
    const auto& now = bulk_->items();
    // With 7 and 8 handed over and a queue of 7, 8 and 9, row 9 is not among them and the queue is
    // kept. The test for empty matters because all_of is true for an empty queue.
    const bool onlyHanded =
        !handed.empty() && std::all_of(now.begin(), now.end(), [&](const ImportItem& item) {
            return std::find(handed.begin(), handed.end(), item.id) != handed.end();
        });
    if (onlyHanded) co_await clearImports();
}

QCoro::Task<> AppModel::recoverImports() {
    try {
        bulk_->setItems(co_await onStore([](LibraryStore& store) {
            store.failImportsInHand(QString::fromLatin1(BulkImport::brokeTheApp));
            return store.importItems();
        }));
    } catch (...) {
        notices_.reportError(std::current_exception());
        co_return;
    }
    // The loop starts for pending rows alone, so a queue of settled rows is just listed.
    if (tally(bulk_->items()).pending > 0) runImports();
}

QCoro::Task<> AppModel::resumeImports() {
    try {
        bulk_->setItems(co_await onStore([](LibraryStore& store) {
            store.setImportsStopped(false);
            return store.importItems();
        }));
    } catch (...) {
        notices_.reportError(std::current_exception());
        co_return;
    }
    runImports();
}

QCoro::Task<> AppModel::clearImports() {
    // The loop is still working through these rows, so they are not cleared under it.
    if (bulk_->running()) co_return;
    try {
        co_await onStore([](LibraryStore& store) { store.clearImports(); });
    } catch (...) {
        notices_.reportError(std::current_exception());
        co_return;
    }
    bulk_->setItems({});
    bulk_->setShowsList(false);
}

QCoro::Task<> AppModel::pasteText(ImportItem item, std::optional<QString> html,
                                  std::optional<QString> text) {
    // When text is present it decides alone: blank text is refused even beside HTML. HTML counts
    // only when there is no text at all.
    const bool usable = text ? !text->trimmed().isEmpty() : (html && !html->isEmpty());
    if (!usable) {
        notices_.report(QStringLiteral("Copy its text first"));
        co_return;
    }
    Document document;
    try {
        document = importText(html, text, std::nullopt, Source::Kind::paste, clock_);
    } catch (...) {
        notices_.reportError(std::current_exception());
        co_return;
    }
    // Only the last suffix is dropped: notes.v2.pdf gives the title notes.v2.
    document.title = QFileInfo(item.name()).completeBaseName();
    document.source.url = QUrl::fromLocalFile(item.location);
    const auto added = co_await library().add(std::move(document));
    // The queue row stays as it was unless the document was stored, so it is not marked imported
    // without one.
    if (!added.stored) co_return;
    item.state = ImportItem::State::imported;
    item.detail.reset();
    item.documentID = added.entry.document.id;
    try {
        bulk_->setItems(co_await onStore(
            [](LibraryStore& store, auto item) {
                store.finishImport(item);
                return store.importItems();
            },
            item));
    } catch (...) {
        notices_.reportError(std::current_exception());
    }
}

} // namespace lumera
