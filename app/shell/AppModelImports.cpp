#include "Import/BulkImport.h"
#include "imports/ImportModel.h"
#include "platform/OpenPanel.h"
#include "shell/AppModel.h"
#include "shell/LibraryModel.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QUrl>
#include <QtConcurrentRun>
#include <atomic>

namespace lumera {

void AppModel::chooseFolderToImport(QWidget* parent) {
    const auto chosen = OpenPanel::choose(OpenPanel::filesAndFolders(), parent);
    if (!chosen.empty()) queueImports(chosen);
}

QCoro::Task<> AppModel::queueImports(std::vector<QString> paths) {
    bulk_->setShowsList(false);
    const auto files =
        co_await poolWork([](auto paths) { return BulkImport::files(paths); }, paths);
    const Date now = clock_();
    try {
        bulk_->setItems(co_await onStore(
            [](LibraryStore& store, auto files, auto now) {
                store.enqueueImports(files, now);
                store.setImportsStopped(false);
                return store.importItems();
            },
            files, now));
    } catch (...) {
        reportError(std::current_exception());
        co_return;
    }
    runImports();
}

bool AppModel::importsRunning() const {
    return bulk_->running();
}

void AppModel::runImports() {
    if (bulk_->running()) return;
    bulk_->setRunning(true);
    bulk_->setStopping(false);
    runImportsLoop();
}

void AppModel::runImportsLoop() {
    // The loop asks whether to stop between files, from its own thread: it reads a flag
    // that follows the model's, never the main thread itself.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto watch = connect(bulk_.get(), &ImportModel::stoppingChanged, this,
                         [this, stop] { stop->store(bulk_->stopping()); });
    QPointer<AppModel> model(this);
    LibraryStore* store = store_.get();
    auto run = QtConcurrent::run([store, stop, model] {
        BulkImport::run(
            *store, BulkImport::fileTimeout, [stop] { return stop->load(); },
            [model](const ImportItem& item) {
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
        QObject::disconnect(watch);
        if (failure) model->reportError(failure);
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
    if (item.state != ImportItem::State::imported || !item.documentID) return;
    const QUuid id = *item.documentID;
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
    bulk_->setRunning(false);
    try {
        if (bulk_->stopping()) {
            co_await onStore([](LibraryStore& store) { store.setImportsStopped(true); });
            bulk_->setStopping(false);
        }
        bulk_->setItems(co_await onStore([](LibraryStore& store) { return store.importItems(); }));
    } catch (...) {
        reportError(std::current_exception());
    }
}

QCoro::Task<> AppModel::recoverImports() {
    try {
        bulk_->setItems(co_await onStore([](LibraryStore& store) {
            store.failImportsInHand(QString::fromLatin1(BulkImport::brokeTheApp));
            return store.importItems();
        }));
    } catch (...) {
        reportError(std::current_exception());
        co_return;
    }
    if (tally(bulk_->items()).pending > 0) runImports();
}

QCoro::Task<> AppModel::resumeImports() {
    try {
        bulk_->setItems(co_await onStore([](LibraryStore& store) {
            store.setImportsStopped(false);
            return store.importItems();
        }));
    } catch (...) {
        reportError(std::current_exception());
        co_return;
    }
    runImports();
}

QCoro::Task<> AppModel::clearImports() {
    if (bulk_->running()) co_return;
    try {
        co_await onStore([](LibraryStore& store) { store.clearImports(); });
    } catch (...) {
        reportError(std::current_exception());
        co_return;
    }
    bulk_->setItems({});
    bulk_->setShowsList(false);
}

QCoro::Task<> AppModel::pasteText(ImportItem item, std::optional<QString> html,
                                  std::optional<QString> text) {
    const bool usable = text ? !text->trimmed().isEmpty() : (html && !html->isEmpty());
    if (!usable) {
        report(QStringLiteral("Copy its text first"));
        co_return;
    }
    Document document;
    try {
        document = importText(html, text, std::nullopt, Source::Kind::paste, clock_);
    } catch (...) {
        reportError(std::current_exception());
        co_return;
    }
    document.title = QFileInfo(item.name()).completeBaseName();
    document.source.url = QUrl::fromLocalFile(item.location);
    const auto added = co_await library().add(std::move(document));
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
        reportError(std::current_exception());
    }
}

} // namespace lumera
