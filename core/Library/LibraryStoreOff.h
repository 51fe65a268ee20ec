#pragma once

// The asynchronous bridge of LibraryStore, kept apart so that the store's header stays
// light for callers that never leave their thread.

#include "Platform/WaitingPool.h"

#include <QPromise>
#include <QThreadPool>
#include <memory>

namespace lumera {

template <class F>
auto LibraryStore::off(QThread::Priority priority, F work)
    -> QFuture<std::invoke_result_t<F&, LibraryStore&>> {
    using Result = std::invoke_result_t<F&, LibraryStore&>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    offWork_.begin();
    WaitingPool::forStore().start(
        [this, promise, work = std::move(work)]() mutable {
            try {
                if constexpr (std::is_void_v<Result>)
                    work(*this);
                else
                    promise->addResult(work(*this));
            } catch (...) {
                // The awaiting caller gets the error itself, not a wrapper.
                promise->setException(std::current_exception());
            }
            promise->finish();
            offWork_.end();
        },
        int(priority));
    return future;
}

} // namespace lumera
