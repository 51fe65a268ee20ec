#include "Import/BulkImport.h"
#include "Platform/ErrorSentence.h"
#include "Platform/FileName.h"
#include "Platform/FolderPath.h"
#include "Platform/OwnedWait.h"
#include "Platform/WaitingPool.h"
#include "imports/ImportModel.h"
#include "imports/LaunchRead.h"
#include "library/LibraryModel.h"
#include "reader/PlansAhead.h"

#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <QtConcurrentRun>
#include <algorithm>
#include <atomic>
#include <utility>

namespace lumera {

void ImportModel::noteHomes(const std::vector<QString>& files,
                            const std::optional<QUuid>& project) {
    std::lock_guard guard(homes_->lock);
    for (const QString& file : files) {
        const QString location = FolderPath::standardized(file);
        if (project)
            homes_->byLocation.insert(location, *project);
        else
            homes_->byLocation.remove(location);
    }
}

QCoro::Task<> ImportModel::queueImports(std::vector<QString> paths) {
    setShowsList(false);
    // The project open when the files were chosen, not when the folders are walked.
    const auto project = around_.currentProject ? around_.currentProject() : std::nullopt;
    const auto files =
        co_await poolWork(this, [](auto paths) { return BulkImport::files(paths); }, paths);
    noteHomes(files, project);
    co_await queueFiles(files, around_.clock());
}

QCoro::Task<> ImportModel::queueFiles(std::vector<QString> files, Date at, bool retrying) {
    const auto turn = co_await listTurns_.take(this);
    const bool recover = takeRecovery();
    try {
        setItems(co_await onStore(
            [](LibraryStore& store, auto files, auto at, bool recover) {
                if (recover) failLeftInHand(store);
                store.enqueueImports(files, at);
                store.setImportsStopped(false);
                return store.importItems();
            },
            files, at, recover));
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        if (recover) recovered_ = false;
        storeFailed(files, std::current_exception(), retrying);
        unqueued_.push_back({std::move(files), at, std::nullopt});
        retryLater();
        co_return;
    }
    storeWrote();
    runImports();
}

QCoro::Task<> ImportModel::openHandedFiles(std::vector<QString> paths) {
    if (paths.empty()) co_return;
    const OpenRequest request = around_.openRequest();
    noteHomes(paths, around_.currentProject ? around_.currentProject() : std::nullopt);
    co_await handOver(std::move(paths), around_.clock(), request);
}

QCoro::Task<> ImportModel::handOver(std::vector<QString> paths, Date at, OpenRequest request,
                                    bool retrying) {
    planOpening(paths);
    std::vector<ImportItem> items;
    const auto turn = co_await listTurns_.take(this);
    const bool recover = takeRecovery();
    try {
        items = co_await onStore(
            [](LibraryStore& store, auto paths, auto at, bool recover) {
                if (recover) failLeftInHand(store);
                store.enqueueImports(paths, at);
                return store.importItems();
            },
            paths, at, recover);
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        if (recover) recovered_ = false;
        ahead_.clear();
        planOpening({});
        storeFailed(paths, std::current_exception(), retrying);
        unqueued_.push_back({std::move(paths), at, request});
        retryLater();
        co_return;
    }
    storeWrote();
    HandedFiles handed{{}, request};
    for (const QString& path : paths) {
        const QString location = FolderPath::standardized(path);
        const auto row = std::find_if(items.begin(), items.end(), [&](const ImportItem& item) {
            return item.location == location && item.state == ImportItem::State::pending;
        });
        if (row != items.end() &&
            std::find(handed.items.begin(), handed.items.end(), row->id) == handed.items.end())
            handed.items.push_back(row->id);
    }
    handed_ = std::move(handed);
    setItems(std::move(items));
    runImports();
}

void ImportModel::readAhead(const std::vector<QString>& paths) {
    if (running()) return;
    // The file a launch opens may be read already, its plan begun, from before this model.
    std::optional<std::future<Document>> launched =
        paths.empty() ? std::nullopt : LaunchRead::take(paths.back());
    planOpening(launched ? std::vector<QString>() : paths);
    if (launched) ahead_.adopt(paths.back(), std::move(*launched));
    for (const QString& path : paths)
        ahead_.start(path);
}

void ImportModel::documentRead(const ImportItem& item, Document document, Document::Counts counts) {
    if (!handed_ || handed_->opened || handed_->items.empty() || handed_->items.back() != item.id)
        return;
    handed_->opened = true;
    openedEarly_ = OpenedEarly{item.id, document.id};
    LibraryEntry entry{std::move(document), 0, std::nullopt, std::nullopt};
    // Listed before it opens, so that the tab's head shows its row and the tab's saves are
    // written (they reach the store's queue after the document's own save). The row's blocks
    // hash, which only the store compares, comes with the store's own row once it is saved.
    around_.library.insert(entry.shownSummary(counts));
    openWhenPlanned(std::move(entry), handed_->request);
}

QCoro::Task<> ImportModel::openWhenPlanned(LibraryEntry entry, OpenRequest request) {
    if (auto making = plansAhead().making(entry.document.id)) co_await owned(this, *making);
    co_await around_.open(std::move(entry), request);
}

void ImportModel::settleHandedFiles() {
    if (!handed_) return;
    const auto& items = items_;
    std::vector<const ImportItem*> rows;
    for (std::int64_t id : handed_->items) {
        const auto row = std::find_if(items.begin(), items.end(),
                                      [&](const ImportItem& item) { return item.id == id; });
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
    const OpenRequest request = handed_->request;
    const bool opened = handed_->opened;
    handed_.reset();
    std::optional<QUuid> last;
    QStringList failed;
    for (const ImportItem* row : rows) {
        if (row->documentID && row->state != ImportItem::State::failed)
            last = row->documentID;
        else if (row->detail)
            failed << *row->detail;
    }
    if (!failed.isEmpty()) around_.notices.report(failed.join(QStringLiteral(". ")));
    if (!last || opened) return;
    [](ImportModel* self, QUuid id, OpenRequest request) -> QCoro::Task<> {
        QPointer<ImportModel> model(self);
        try {
            auto entry = co_await self->onStore(
                [](LibraryStore& store, auto id) { return store.loadEntry(id); }, id);
            if (model && entry) co_await model->around_.open(std::move(*entry), request);
        } catch (const OwnerGone&) {
            throw;
        } catch (...) {
            if (model) model->around_.notices.reportError(std::current_exception());
        }
    }(this, *last, request);
}

bool ImportModel::takeRecovery() {
    return !std::exchange(recovered_, true);
}

void ImportModel::failLeftInHand(LibraryStore& store) {
    store.failImportsInHand(QString::fromLatin1(BulkImport::brokeTheApp));
}

void ImportModel::runImports() {
    if (running()) return;
    setRunning(true);
    setStopping(false);
    runImportsLoop();
}

void ImportModel::runImportsLoop() {
    // The loop asks whether to stop between files, from its own thread: it reads a flag
    // that follows the model's, never the main thread itself.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto watch = connect(this, &ImportModel::stoppingChanged, this,
                         [this, stop] { stop->store(stopping()); });
    QPointer<ImportModel> model(this);
    LibraryStore* store = &around_.store;
    BulkImport::OnRead onRead = [model](const ImportItem& item, const Document& document,
                                        Document::Counts counts) {
        QMetaObject::invokeMethod(
            model,
            // A copy of its own, not const: a const capture would be copied again here.
            [model, item, document = Document(document), counts]() mutable {
                if (model) model->documentRead(item, std::move(document), counts);
            },
            Qt::QueuedConnection);
    };
    BulkImport::Home home = [homes = homes_](const ImportItem& item) -> std::optional<QUuid> {
        std::lock_guard guard(homes->lock);
        const auto found = homes->byLocation.constFind(item.location);
        if (found == homes->byLocation.constEnd()) return std::nullopt;
        return *found;
    };
    // The run waits on each file's read and on the store's queue: not on a thread of the
    // global pool, which the painter waits for.
    auto run = QtConcurrent::run(&WaitingPool::instance(), [store, stop, quitting = quitting_,
                                                            model, read = ahead_.reader(), onRead,
                                                            home] {
        BulkImport::run(
            *store, BulkImport::fileTimeout, [stop, quitting] { return stop->load() || quitting->load(); },
            [model](const ImportItem& item) {
                QMetaObject::invokeMethod(
                    model,
                    [model, item] {
                        if (model) model->importFinished(item);
                    },
                    Qt::QueuedConnection);
            },
            read, onRead, home);
    });
    [](QFuture<void> run, QPointer<ImportModel> model,
       QMetaObject::Connection watch) -> QCoro::Task<> {
        std::exception_ptr failure;
        try {
            co_await owned(model.data(), run);
        } catch (const OwnerGone&) {
            throw;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!model) co_return;
        QObject::disconnect(watch);
        co_await model->endImports(failure);
    }(run, model, watch);
}

void ImportModel::importFinished(const ImportItem& item) {
    // The loop can report a row queued while it ran before the list that holds the row is back.
    auto items = items_;
    auto row = std::find_if(items.begin(), items.end(),
                            [&](const ImportItem& each) { return each.id >= item.id; });
    if (row != items.end() && row->id == item.id)
        *row = item;
    else
        items.insert(row, item);
    setItems(std::move(items));
    {
        std::lock_guard guard(homes_->lock);
        homes_->byLocation.remove(item.location);
    }
    {
        std::lock_guard guard(planned_->lock);
        if (planned_->reopened == item.location) planned_->reopened.clear();
    }
    // A document opened as it was read was listed at once: its save failed, so the list
    // lets it go and the tab keeps its text; or it was stored, and its row is the store's.
    std::optional<QUuid> early;
    if (openedEarly_ && openedEarly_->item == item.id)
        early = std::exchange(openedEarly_, std::nullopt)->document;
    if (early && item.state != ImportItem::State::imported)
        around_.library.removeAll(
            [&](const LibrarySummary& summary) { return summary.id == *early; });
    // The plan begun for the file to open goes with it when the file did not open as it was
    // read: a twin opens the stored document, a failure nothing.
    if (handed_ && !handed_->opened && !handed_->items.empty() && handed_->items.back() == item.id)
        plansAhead().clear();
    settleHandedFiles();
    if (item.state != ImportItem::State::imported || !item.documentID) return;
    reloadProjects();
    const QUuid id = *item.documentID;
    const auto& listed = around_.library.items();
    if (!early && std::any_of(listed.begin(), listed.end(),
                              [&](const LibrarySummary& summary) { return summary.id == id; }))
        return;
    [](ImportModel* self, QUuid id) -> QCoro::Task<> {
        QPointer<ImportModel> model(self);
        try {
            auto summary = co_await self->onStore(
                [](LibraryStore& store, auto id) { return store.summary(id); }, id);
            if (model && summary) model->around_.library.update(*summary);
        } catch (const OwnerGone&) {
            throw;
        } catch (...) {
        }
    }(this, id);
}

// The store files each new document into a project as it saves it, out of the projects'
// sight: they are read again, one reading at a time, so that what asks which project holds the
// document (its margin, for the folders linked there) finds it before the next start.
void ImportModel::reloadProjects() {
    if (!around_.reloadProjects) return;
    if (reloadingProjects_) {
        projectsAgain_ = true;
        return;
    }
    reloadingProjects_ = true;
    [](QPointer<ImportModel> model) -> QCoro::Task<> {
        do {
            model->projectsAgain_ = false;
            co_await model->around_.reloadProjects();
        } while (model && model->projectsAgain_);
        if (model) model->reloadingProjects_ = false;
    }(this);
}

QCoro::Task<> ImportModel::endImports(std::exception_ptr failure) {
    setRunning(false);
    // A read begun ahead for a file the run never came to is stale by the next run.
    ahead_.clear();
    planOpening({});
    const std::vector<std::int64_t> handed = std::exchange(clearHandedAfter_, {});
    const auto turn = co_await listTurns_.take(this);
    try {
        if (stopping()) {
            co_await onStore([](LibraryStore& store) { store.setImportsStopped(true); });
            setStopping(false);
        }
        // Checked and cleared in one step of the store's: a file queued meanwhile is kept.
        setItems(co_await onStore(
            [](LibraryStore& store, auto handed) { return store.clearImportsHolding(handed); },
            handed));
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    if (failure) {
        // A document opened as it was read whose item the run did not settle was not stored
        // with it: the list lets it go, as for a failed save, so its tab writes nothing
        // meanwhile; read again, it is stored under the id its tab shows.
        if (openedEarly_) {
            const OpenedEarly early = *std::exchange(openedEarly_, std::nullopt);
            around_.library.removeAll(
                [&](const LibrarySummary& summary) { return summary.id == early.document; });
            const auto row =
                std::find_if(items().begin(), items().end(),
                             [&](const ImportItem& item) { return item.id == early.item; });
            if (row != items().end()) {
                std::lock_guard guard(planned_->lock);
                planned_->reopened = row->location;
                planned_->reopenedAs = early.document;
            }
        }
        // The file the run held, or was about to take: the oldest still waiting.
        const auto waiting =
            std::find_if(items().begin(), items().end(), [](const ImportItem& item) {
                return item.state == ImportItem::State::pending ||
                       item.state == ImportItem::State::stopped;
            });
        storeFailed(waiting == items().end() ? std::vector<QString>()
                                             : std::vector{waiting->location},
                    failure, true);
        // Started again at once, a run the store refuses would be refused again and again.
        retryLater();
        co_return;
    }
    storeWrote();
    if (!handed.empty() && items().empty()) setShowsList(false);
    // Files queued as the loop found nothing more were left to it while it ended: they run now.
    if (!quitting_->load() && tally(items()).pending > 0) runImports();
}

void ImportModel::storeFailed(const std::vector<QString>& files, const std::exception_ptr& error,
                              bool retrying) {
    // The pool wraps what the run threw in an error of its own, which says nothing.
    const QString sentence = errorSentence(unwrapped(error));
    if (retrying && storeFailure_ == sentence) return;
    storeFailure_ = sentence;
    if (files.empty()) {
        around_.notices.report(sentence);
        return;
    }
    const QString named = files.size() == 1
                              ? FileName::shown(QFileInfo(files.front()).fileName())
                              : QString::number(files.size()) + QStringLiteral(" files");
    around_.notices.report(QStringLiteral("Couldn't import ") + named + QStringLiteral(": ") +
                           sentence);
}

void ImportModel::storeWrote() {
    retryPause_ = std::chrono::milliseconds(0);
    storeFailure_.reset();
    // The store takes writes again: what it refused before need not wait out its pause.
    if (!unqueued_.empty() && !quitting_->load()) retry_.start(0);
}

void ImportModel::retryLater() {
    if (quitting_->load() || retry_.isActive()) return;
    retryPause_ = retryPause_.count() == 0 ? firstRetryPause
                                           : std::min(retryPause_ * 2, longestRetryPause);
    retry_.start(retryPause_);
}

void ImportModel::retryNow() {
    if (quitting_->load()) return;
    // Files handed over go together, as one hand-over of the last: it is the one that opens.
    std::optional<Unqueued> handed;
    for (Unqueued& waiting : std::exchange(unqueued_, {})) {
        if (!waiting.request) {
            queueFiles(std::move(waiting.files), waiting.at, true);
            continue;
        }
        if (!handed) handed = Unqueued{{}, waiting.at, {}};
        handed->files.insert(handed->files.end(), waiting.files.begin(), waiting.files.end());
        handed->request = waiting.request;
    }
    if (handed) handOver(std::move(handed->files), handed->at, *handed->request, true);
    // A stop the store could not record yet still holds: the loop waits for the reader.
    if (!stopping() && tally(items()).pending > 0) runImports();
}

QCoro::Task<> ImportModel::recoverImports() {
    const auto turn = co_await listTurns_.take(this);
    const bool recover = takeRecovery();
    try {
        setItems(co_await onStore(
            [](LibraryStore& store, bool recover) {
                if (recover) failLeftInHand(store);
                return store.importItems();
            },
            recover));
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        if (recover) recovered_ = false;
        around_.notices.reportError(std::current_exception());
        co_return;
    }
    if (tally(items()).pending > 0) runImports();
}

QCoro::Task<> ImportModel::resumeImports() {
    const auto turn = co_await listTurns_.take(this);
    try {
        setItems(co_await onStore([](LibraryStore& store) {
            store.setImportsStopped(false);
            return store.importItems();
        }));
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        around_.notices.reportError(std::current_exception());
        co_return;
    }
    runImports();
}

QCoro::Task<> ImportModel::clearImports() {
    if (running()) co_return;
    const auto turn = co_await listTurns_.take(this);
    try {
        co_await onStore([](LibraryStore& store) { store.clearImports(); });
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        around_.notices.reportError(std::current_exception());
        co_return;
    }
    setItems({});
    setShowsList(false);
}

QCoro::Task<> ImportModel::pasteText(ImportItem item, std::optional<QString> html,
                                  std::optional<QString> text) {
    const bool usable = text ? !text->trimmed().isEmpty() : (html && !html->isEmpty());
    if (!usable) {
        around_.notices.report(QStringLiteral("Copy its text first"));
        co_return;
    }
    Document document;
    try {
        document = around_.readText(html, text, Source::Kind::paste);
    } catch (...) {
        around_.notices.reportError(std::current_exception());
        co_return;
    }
    document.title = QFileInfo(item.name()).completeBaseName();
    document.source.url = FileName::url(item.location);
    const auto added = co_await around_.library.add(std::move(document));
    if (!added.stored) co_return;
    item.state = ImportItem::State::imported;
    item.detail.reset();
    item.documentID = added.entry.document.id;
    const auto turn = co_await listTurns_.take(this);
    try {
        setItems(co_await onStore(
            [](LibraryStore& store, auto item) {
                store.finishImport(item);
                return store.importItems();
            },
            item));
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        around_.notices.reportError(std::current_exception());
    }
}

} // namespace lumera
