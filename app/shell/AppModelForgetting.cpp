#include "shell/AppModel.h"
#include "shell/ImportModel.h"
#include "shell/LibraryModel.h"
#include "shell/MemoryExclusions.h"

#include <QCoroFuture>
#include <QCoroTimer>

namespace lumera {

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
    setNotice(std::nullopt);
    setForgetting(true);
    const bool stopped = co_await settleWork(stoppingImports);
    std::exception_ptr failure;
    try {
        auto pending0 =
            onStore([work](LibraryStore& store) { work(store); }, QThread::HighPriority);
        co_await pending0;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        reportError(failure);
    else if (then)
        co_await then();
    setForgetting(false);
    try {
        auto pending1 = onStore([](LibraryStore& store) { return store.importItems(); });
        bulk_->setItems(co_await pending1);
    } catch (...) {
        bulk_->setItems({});
    }
    if (stopped && resumingImports) co_await resumeImports();
    co_await library().reload();
    co_await reloadProjects();
    co_await reloadHighlights();
    if (capture_ && capture_->feedback()) capture_->hide();
}

void AppModel::closeForForgetting(const std::vector<QUuid>& documents) {
    for (const auto& id : documents) {
        const auto open = tabs(id);
        if (open.empty()) continue;
        ReaderTab* tab = open.front();
        // Saved first: should the forget fail, the reader's place is not lost with the tab.
        tab->save();
        tab->setOnSave({});
        tab->close();
    }
    library().removeAll([&](const LibrarySummary& item) {
        return std::find(documents.begin(), documents.end(), item.id) != documents.end();
    });
}

void AppModel::reportNothingForgotten() {
    report(QStringLiteral("Nothing forgotten. What rests on it could not be read"));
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
