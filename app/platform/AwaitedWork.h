#pragma once

#include "Library/LibraryStore.h"
#include "Platform/OwnedWait.h"
#include "Platform/WaitingPool.h"

#include <QException>
#include <QThread>
#include <QtConcurrentRun>
#include <exception>
#include <type_traits>
#include <utility>

namespace lumera {

// Work that a coroutine hands to the store's queue or to the thread pool and awaits. The wait
// belongs to `owner`, the object whose coroutine awaits it: should the owner go meanwhile, the
// coroutine unwinds with OwnerGone instead of running on (OwnedWait.h).
//
// GCC 12 frees the captures of a lambda written in the same expression as a co_await twice.
// So a coroutine never writes a capturing lambda there: it passes a lambda without captures
// and, beside it, the inputs that lambda takes after the store; the capturing closure is
// made here, in a plain function, where the compiler gets it right:
//     co_await storeWork(this, store, QThread::NormalPriority,
//                        [](LibraryStore& store, auto id) { return store.summary(id); }, id);
template <class Work, class... Inputs>
auto storeWork(const QObject* owner, LibraryStore& store, QThread::Priority priority, Work work,
               Inputs... inputs) {
    static_assert(std::is_empty_v<Work>, "pass what the work needs as inputs, not captures");
    return ownedAlone(owner, store.off(priority, [work, ... inputs = std::move(inputs)](LibraryStore& on) mutable {
                     return work(on, std::move(inputs)...);
                 }));
}

// The error a pool work threw: the pool hands back any error that is not a QException
// wrapped in one, which no handler of the original type would catch.
inline std::exception_ptr unwrapped(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const QUnhandledException& wrapped) {
        return wrapped.exception() ? wrapped.exception() : error;
    } catch (...) {
        return error;
    }
}

// The same on the waiting pool, for work that reads files or waits on other programs.
template <class Work, class... Inputs> auto poolWork(const QObject* owner, Work work, Inputs... inputs) {
    static_assert(std::is_empty_v<Work>, "pass what the work needs as inputs, not captures");
    return ownedAlone(owner, QtConcurrent::run(&WaitingPool::instance(), [work, ... inputs = std::move(inputs)]() mutable {
                     return work(std::move(inputs)...);
                 }));
}

} // namespace lumera
