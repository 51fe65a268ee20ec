/*
 * Runs store writes one at a time as a chain: `add()` queues a write and starts the chain if none
 * is running, and each finished write starts the next until the queue is empty and `drained()` is
 * emitted. An error is caught in the watcher's handler and announced through the host, and the
 * chain then goes on with the next write.
 */
#include "margin/MarginStoreWrites.h"

#include "Library/LibraryStore.h"
#include "Library/LibraryStoreOff.h"
#include "Platform/ErrorSentence.h"
#include "reader/ReaderHost.h"

#include <QFutureWatcher>

namespace lumera {

MarginStoreWrites::MarginStoreWrites(Host host, QObject* parent)
    : QObject(parent), host_(std::move(host)) {}

void MarginStoreWrites::add(Write write, const QString& failure) {
    ReaderHost* host = host_ ? host_() : nullptr;
    if (!host)
        return;
    queue_.push_back({&host->store(), std::move(write), failure});
    if (!running_)
        next();
}

void MarginStoreWrites::next() {
    if (queue_.empty()) {
        running_ = false;
        emit drained();
        return;
    }
    running_ = true;
    Queued queued = std::move(queue_.front());
    queue_.pop_front();
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this,
            [this, watcher, failure = queued.failure] {
                watcher->deleteLater();
                try {
                    watcher->waitForFinished(); // finished already: rethrows the writer's error
                } catch (...) {
                    // The host is asked again: a tab closed meanwhile shows nothing.
                    if (ReaderHost* host = host_ ? host_() : nullptr)
                        host->announce(failure + errorSentence(std::current_exception()));
                }
                next();
            });
    // Set only after `finished` is connected, so that even a write that ends at once is noticed.
    watcher->setFuture(queued.store->off(QThread::NormalPriority, std::move(queued.write)));
}

} // namespace lumera
