#include "forgetting/ForgettingModel.h"

#include "Library/LibraryStoreThreads.h"
#include "Platform/OwnedWait.h"
#include "highlights/LibraryHighlights.h"
#include "imports/ImportModel.h"
#include "library/LibraryModel.h"
#include "platform/Relaunch.h"
#include "projects/ProjectsModel.h"
#include "settings/Preferences.h"


namespace lumera {

ForgettingModel::ForgettingModel(Parts parts, QObject* parent)
    : QObject(parent), store_(parts.store), hub_(parts.hub), capture_(parts.capture),
      notices_(parts.notices), bulk_(parts.bulk), highlights_(parts.highlights),
      projects_(parts.projects), library_(std::move(parts.library)),
      dropSecretHolds_(std::move(parts.dropSecretHolds)),
      resumeImports_(std::move(parts.resumeImports)) {}

void ForgettingModel::setForgetting(bool forgetting) {
    if (forgetting == forgetting_) return;
    forgetting_ = forgetting;
    emit forgettingChanged();
}

QCoro::Task<> ForgettingModel::forgetHighlight(QUuid id) {
    auto forgetting = runForget(false, true, [id](LibraryStore& store) { store.forgetIdea(id); });
    co_await forgetting;
}

// Forgetting reaches the dated copies too, which deleting leaves alone. What goes along is
// counted first, and when that cannot be read nothing is forgotten; then each open tab of
// the document and of the pages written from it saves its place and closes, their rows
// leave the list, and the store forgets them. Static: the model may go while it waits.
QCoro::Task<> ForgettingModel::forgetWithPages(QPointer<ForgettingModel> model, QUuid document) {
    std::optional<ForgetCounts> counts;
    try {
        auto counting = model->store_.off(QThread::HighPriority, [document](LibraryStore& store) {
            return forgetCounts(store, document);
        });
        counts = co_await owned(model, counting);
    } catch (const OwnerGone&) {
        throw;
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

QCoro::Task<> ForgettingModel::forget(QUuid document) {
    return forgetWithPages(QPointer<ForgettingModel>(this), document);
}

QCoro::Task<> ForgettingModel::forgetRemovedDocumentsHighlights() {
    auto forgetting = runForget(false, true, [](LibraryStore& store) {
        store.forgetRemovedDocumentsIdeas();
    });
    co_await forgetting;
}

QCoro::Task<> ForgettingModel::forgetAll(std::function<QCoro::Task<>()> then) {
    // Nothing is written back: everything the tabs show is about to go. Each tab is looked
    // up afresh, as closing one may change the others' handles.
    std::vector<QUuid> open;
    for (auto* tab : hub_.tabs())
        open.push_back(tab->document());
    for (const QUuid& document : open)
        for (auto* tab : library_().sessions(document)) {
            for (MarginTask& task : tab->stopMargin())
                closedMargins_.push_back(std::move(task));
            tab->setOnSave({});
            tab->saveAndClose();
            break;
        }
    library_().removeAll([](const LibrarySummary&) { return true; });
    dropSecretHolds_();
    auto forgetting =
        runForget(true, false, [](LibraryStore& store) { store.forgetAll(); }, std::move(then));
    co_await forgetting;
}

QCoro::Task<> ForgettingModel::eraseAndRestart() {
    QPointer<ForgettingModel> model(this);
    std::function<QCoro::Task<>()> then = [model]() -> QCoro::Task<> {
        // Every view bound to a preference hears that all of them went.
        Preferences::shared().removeAll();
        Relaunch::eraseSettingsAndRelaunch([model] {
            if (model) model->hub_.showSetup();
        });
        co_return;
    };
    auto forgetting = forgetAll(std::move(then));
    co_await forgetting;
}

QCoro::Task<bool> ForgettingModel::settleWork(bool stoppingImports) {
    if (!stoppingImports || !bulk_.running()) co_return false;
    bulk_.setStopping(true);
    while (bulk_.running())
        co_await pause(this, settlePoll);
    co_return true;
}

QCoro::Task<> ForgettingModel::runForget(bool stoppingImports, bool resumingImports,
                                         std::function<void(LibraryStore&)> work,
                                         std::function<QCoro::Task<>()> then) {
    notices_.setNotice(std::nullopt);
    setForgetting(true);
    // No margin request may land on a thread the forget is about to remove, nor outlive the
    // document it asks about.
    std::vector<MarginTask> margins = std::exchange(closedMargins_, {});
    for (ReaderTab* tab : hub_.tabs())
        for (MarginTask& task : tab->stopMargin())
            margins.push_back(std::move(task));
    for (const MarginTask& task : margins)
        while (!task.hasEnded())
            co_await pause(this, settlePoll);
    const bool stopped = co_await settleWork(stoppingImports);
    // A place saved as its tab closed must reach the store first, or it would bring back
    // what is about to be forgotten.
    while (library_().savesUnderway() > 0)
        co_await pause(this, settlePoll);
    std::exception_ptr failure;
    try {
        co_await storeWork(this,
            store_, QThread::HighPriority, [](LibraryStore& store, auto work) { work(store); },
            work);
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        notices_.reportError(failure);
    else if (then)
        co_await then();
    setForgetting(false);
    for (ReaderTab* tab : hub_.tabs())
        tab->reloadMargin();
    // A running import loop keeps its own list current; one read from the store meanwhile
    // could arrive after the loop's last change and show a finished file as waiting.
    if (!bulk_.running()) {
        try {
            auto items = co_await onStore([](LibraryStore& store) { return store.importItems(); });
            if (!bulk_.running()) bulk_.setItems(std::move(items));
        } catch (const OwnerGone&) {
            throw;
        } catch (...) {
            if (!bulk_.running()) bulk_.setItems({});
        }
    }
    if (stopped && resumingImports) co_await resumeImports_();
    co_await library_().reload();
    co_await projects_.reloadProjects();
    co_await highlights_.reloadHighlights();
    if (capture_ && capture_->feedback()) capture_->hide();
}

void ForgettingModel::closeForForgetting(const std::vector<QUuid>& documents) {
    for (const auto& id : documents) {
        const auto open = library_().sessions(id);
        if (open.empty()) continue;
        ReaderTab* tab = open.front();
        // Saved first: should the forget fail, the reader's place is not lost with the tab.
        tab->save();
        for (MarginTask& task : tab->stopMargin())
            closedMargins_.push_back(std::move(task));
        tab->setOnSave({});
        tab->saveAndClose();
    }
    library_().removeAll([&](const LibrarySummary& item) {
        return std::find(documents.begin(), documents.end(), item.id) != documents.end();
    });
}

void ForgettingModel::reportNothingForgotten() {
    notices_.report(QStringLiteral("Nothing forgotten. What rests on it could not be read"));
}

} // namespace lumera
