#include "shell/AppModel.h"

#include "Library/LibraryStoreThreads.h"
#include "capture/MemoryExclusions.h"
#include "imports/ImportModel.h"
#include "imports/OpeningModel.h"
#include "platform/Relaunch.h"
#include "settings/Preferences.h"
#include "library/LibraryModel.h"

#include <QCoroFuture>
#include <QCoroTimer>

namespace lumera {

QCoro::Task<> AppModel::forgetHighlight(QUuid id) {
    auto forgetting = runForget(false, true, [id](LibraryStore& store) { store.forgetIdea(id); });
    co_await forgetting;
}

namespace {

// Forgetting reaches the dated copies too, which deleting leaves alone. What goes along is
// counted first, and when that cannot be read nothing is forgotten; then each open tab of
// the document and of the pages written from it saves its place and closes, their rows
// leave the list, and the store forgets them. A free coroutine: the model may go while it
// waits.
QCoro::Task<> forgetWithPages(QPointer<AppModel> model, QUuid document) {
    std::optional<ForgetCounts> counts;
    try {
        auto counting = model->store().off(QThread::HighPriority, [document](LibraryStore& store) {
            return forgetCounts(store, document);
        });
        counts = co_await counting;
    } catch (...) {
    }
    if (!model) co_return;
    if (!counts) {
        model->reportNothingForgotten();
        co_return;
    }
    std::vector<QUuid> going{document};
    going.insert(going.end(), counts->pages.begin(), counts->pages.end());
    model->closeForForgetting(going);
    auto forgetting = model->runForget(
        true, true, [document](LibraryStore& store) { store.forgetDocument(document); });
    co_await forgetting;
}

} // namespace

QCoro::Task<> AppModel::forget(QUuid document) {
    return forgetWithPages(QPointer<AppModel>(this), document);
}

QCoro::Task<> AppModel::forgetRemovedDocumentsHighlights() {
    auto forgetting = runForget(false, true, [](LibraryStore& store) {
        store.forgetRemovedDocumentsIdeas();
    });
    co_await forgetting;
}

QCoro::Task<> AppModel::forgetAll(std::function<QCoro::Task<>()> then) {
    // Nothing is written back: everything the tabs show is about to go. Each tab is looked
    // up afresh, as closing one may change the others' handles.
    std::vector<QUuid> open;
    for (auto* tab : hub_->tabs())
        open.push_back(tab->document());
    for (const QUuid& document : open)
        for (auto* tab : opening_->tabs(document)) {
            for (MarginTask& task : tab->stopMargin())
                closedMargins_.push_back(std::move(task));
            tab->setOnSave({});
            tab->saveAndClose();
            break;
        }
    library().removeAll([](const LibrarySummary&) { return true; });
    plans().setSecretHolds({});
    auto forgetting =
        runForget(true, false, [](LibraryStore& store) { store.forgetAll(); }, std::move(then));
    co_await forgetting;
}

QCoro::Task<> AppModel::eraseAndRestart() {
    QPointer<AppModel> model(this);
    std::function<QCoro::Task<>()> then = [model]() -> QCoro::Task<> {
        // Every view bound to a preference hears that all of them went.
        Preferences::shared().removeAll();
        Relaunch::eraseSettingsAndRelaunch([model] {
            if (model) model->hub().showSetup();
        });
        co_return;
    };
    auto forgetting = forgetAll(std::move(then));
    co_await forgetting;
}

QCoro::Task<bool> AppModel::settleWork(bool stoppingImports) {
    if (!stoppingImports || !bulk_->running()) co_return false;
    bulk_->setStopping(true);
    while (bulk_->running())
        co_await QCoro::sleepFor(settlePoll);
    co_return true;
}

QCoro::Task<> AppModel::runForget(bool stoppingImports, bool resumingImports,
                                  std::function<void(LibraryStore&)> work,
                                  std::function<QCoro::Task<>()> then) {
    notices_.setNotice(std::nullopt);
    setForgetting(true);
    // No margin request may land on a thread the forget is about to remove, nor outlive the
    // document it asks about.
    std::vector<MarginTask> margins = std::exchange(closedMargins_, {});
    if (hub_)
        for (ReaderTab* tab : hub_->tabs())
            for (MarginTask& task : tab->stopMargin())
                margins.push_back(std::move(task));
    for (const MarginTask& task : margins)
        while (!task.hasEnded())
            co_await QCoro::sleepFor(settlePoll);
    const bool stopped = co_await settleWork(stoppingImports);
    // A place saved as its tab closed must reach the store first, or it would bring back
    // what is about to be forgotten.
    while (library().savesUnderway() > 0)
        co_await QCoro::sleepFor(settlePoll);
    std::exception_ptr failure;
    try {
        co_await storeWork(
            *store_, QThread::HighPriority, [](LibraryStore& store, auto work) { work(store); },
            work);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        notices_.reportError(failure);
    else if (then)
        co_await then();
    setForgetting(false);
    if (hub_)
        for (ReaderTab* tab : hub_->tabs())
            tab->reloadMargin();
    // A running import loop keeps its own list current; one read from the store meanwhile
    // could arrive after the loop's last change and show a finished file as waiting.
    if (!bulk_->running()) {
        try {
            auto items = co_await onStore([](LibraryStore& store) { return store.importItems(); });
            if (!bulk_->running()) bulk_->setItems(std::move(items));
        } catch (...) {
            if (!bulk_->running()) bulk_->setItems({});
        }
    }
    if (stopped && resumingImports) co_await bulk_->resumeImports();
    co_await library().reload();
    co_await reloadProjects();
    co_await highlights_->reloadHighlights();
    if (capture_ && capture_->feedback()) capture_->hide();
}

void AppModel::closeForForgetting(const std::vector<QUuid>& documents) {
    for (const auto& id : documents) {
        const auto open = opening_->tabs(id);
        if (open.empty()) continue;
        ReaderTab* tab = open.front();
        // Saved first: should the forget fail, the reader's place is not lost with the tab.
        tab->save();
        for (MarginTask& task : tab->stopMargin())
            closedMargins_.push_back(std::move(task));
        tab->setOnSave({});
        tab->saveAndClose();
    }
    library().removeAll([&](const LibrarySummary& item) {
        return std::find(documents.begin(), documents.end(), item.id) != documents.end();
    });
}

void AppModel::reportNothingForgotten() {
    notices_.report(QStringLiteral("Nothing forgotten. What rests on it could not be read"));
}

bool AppModel::isExcluded(const std::optional<QString>& app, const std::optional<QUrl>& url) {
    const auto entry = savedExclusions().excluding(app, url);
    if (!entry) return false;
    if (capture_)
        capture_->show(
            {CaptureFeedback::Nothing{*entry + QStringLiteral(" is on your exclude list")}}, false);
    return true;
}

} // namespace lumera
