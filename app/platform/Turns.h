#pragma once

#include "Platform/OwnedWait.h"

#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <memory>
#include <utility>

namespace lumera {

// Calls of one model that must reach the store, and come back, in the order they were made.
// The store runs each call on a pool thread, so two calls can reach its queue, or hand their
// answers back, in either order: a model whose calls each give back its whole list would then
// put an older list over a newer one. Each call takes a turn and waits for the turn before.
class Turns {
public:
    // Held for as long as the call and the use of its answer last; the next turn begins as it
    // goes, however the call ended.
    class Turn {
    public:
        explicit Turn(std::shared_ptr<QPromise<void>> done) : done_(std::move(done)) {}
        Turn(Turn&&) noexcept = default;
        Turn& operator=(Turn&&) noexcept = default;
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn() {
            if (done_) done_->finish();
        }

    private:
        std::shared_ptr<QPromise<void>> done_;
    };

    // The owner's coroutine unwinds with OwnerGone should the owner go while it waits.
    QCoro::Task<Turn> take(const QObject* owner) {
        auto done = std::make_shared<QPromise<void>>();
        done->start();
        QFuture<void> before = std::exchange(last_, done->future());
        Turn turn(std::move(done));
        co_await owned(owner, std::move(before));
        co_return turn;
    }

private:
    QFuture<void> last_; // a default future counts as finished
};

} // namespace lumera
