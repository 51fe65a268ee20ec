/*
 * Fills the passage index one item per store call on a pool thread, then has the model read its
 * list again if the run completed an unfinished index.
 */
#include "library/PassageBackfill.h"

#include "Library/LibraryStore.h"
#include "platform/AwaitedWork.h"
#include "library/LibraryModel.h"

#include <QtConcurrentRun>
#include <thread>

namespace lumera {

bool PassageBackfill::run(LibraryStore& store, const CancelToken& stop, std::chrono::milliseconds between) {
    // Stays false when the progress can't be read, so a run that then completes asks for a reload.
    bool completeAtStart = false;
    try {
        completeAtStart = store.passageProgress().isDone();
    } catch (...) {
    }
    while (!stop.isCancelled()) {
        PassageIndexProgress progress;
        try {
            progress = store.backfillPassages(1);
        } catch (...) {
            return false;
        }
        if (progress.isDone()) return !completeAtStart;
        std::this_thread::sleep_for(between);
    }
    return false;
}

QCoro::Task<> LibraryModel::backfillPassages() {
    QPointer<LibraryModel> model(this);
    LibraryStore* store = &store_;
    const bool reload = co_await poolWork(
        this, [](auto store, auto stop) { return PassageBackfill::run(*store, stop); }, store,
        backfillStop_);
    // A cancelled or failed run gives false, so no reload follows it.
    if (reload && model) co_await model->reload();
}

} // namespace lumera
