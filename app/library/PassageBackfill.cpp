#include "library/PassageBackfill.h"

#include "Library/LibraryStore.h"
#include "platform/AwaitedWork.h"
#include "library/LibraryModel.h"

#include <QCoroFuture>
#include <QtConcurrentRun>
#include <thread>

namespace lumera {

bool PassageBackfill::run(LibraryStore& store, std::chrono::milliseconds between) {
    bool completeAtStart = false;
    try {
        completeAtStart = store.passageProgress().isDone();
    } catch (...) {
    }
    while (true) {
        PassageIndexProgress progress;
        try {
            progress = store.backfillPassages(1);
        } catch (...) {
            return false;
        }
        if (progress.isDone()) return !completeAtStart;
        std::this_thread::sleep_for(between);
    }
}

QCoro::Task<> LibraryModel::backfillPassages() {
    QPointer<LibraryModel> model(this);
    LibraryStore* store = &store_;
    const bool reload =
        co_await poolWork([](auto store) { return PassageBackfill::run(*store); }, store);
    if (reload && model) co_await model->reload();
}

} // namespace lumera
