#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <coroutine>
#include <type_traits>
#include <utility>

namespace lumera {

// Thrown into a coroutine whose owner went away while it waited. It unwinds that coroutine and
// every coroutine awaiting it, so nothing written after a wait runs against a freed model. It
// is no std::exception: the handlers that report failures never take it for one, and a
// handler that catches everything passes it on first (`catch (const OwnerGone&) { throw; }`).
struct OwnerGone {};

// The owner of a wait that belongs to no object: a coroutine that touches nothing but what
// it holds, whose continuation guards itself.
inline constexpr const QObject* noOwner = nullptr;

// A wait that belongs to an owner. A coroutine never awaits a bare future or timer: it
// awaits one of these, which resumes it as usual while its owner lives and with OwnerGone
// once the owner is gone. Main thread only, like the owners.
template <class T> class OwnedFuture {
public:
    OwnedFuture(const QObject* owner, QFuture<T> future)
        : owner_(owner), owned_(owner != nullptr), future_(std::move(future)) {}
    // `sole`: no one else holds the future, so its result is moved out rather than copied
    // (a library list of 100,000 summaries is not copied on the main thread).
    OwnedFuture(const QObject* owner, QFuture<T> future, bool sole)
        : owner_(owner), owned_(owner != nullptr), sole_(sole), future_(std::move(future)) {}

    bool await_ready() const noexcept { return future_.isFinished() || future_.isCanceled(); }

    void await_suspend(std::coroutine_handle<> waiting) {
        auto* watcher = new QFutureWatcher<T>();
        // Resumes once: a future whose answer was taken finishes again as its promise goes,
        // which a wait the coroutine turns meanwhile would deliver before the watcher is gone.
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, waiting] {
            watcher->disconnect();
            watcher->deleteLater();
            waiting.resume();
        });
        watcher->setFuture(future_);
    }

    T await_resume() {
        if (owned_ && !owner_) throw OwnerGone{};
        if constexpr (std::is_void_v<T>)
            future_.waitForFinished(); // finished already: rethrows the work's error
        else if (sole_)
            return future_.takeResult();
        else
            return future_.result();
    }

private:
    QPointer<const QObject> owner_;
    bool owned_;
    bool sole_ = false;
    QFuture<T> future_;
};

template <class T> OwnedFuture<T> owned(const QObject* owner, QFuture<T> future) {
    return OwnedFuture<T>(owner, std::move(future));
}

// The same for a future made for this wait alone, held by nobody else: awaited once.
template <class T> OwnedFuture<T> ownedAlone(const QObject* owner, QFuture<T> future) {
    return OwnedFuture<T>(owner, std::move(future), true);
}

// A pause of an owner's coroutine: a zero pause lets the event loop turn once.
class OwnedPause {
public:
    OwnedPause(const QObject* owner, std::chrono::milliseconds length)
        : owner_(owner), owned_(owner != nullptr), length_(length) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) {
        QTimer::singleShot(length_, [waiting] { waiting.resume(); });
    }
    void await_resume() const {
        if (owned_ && !owner_) throw OwnerGone{};
    }

private:
    QPointer<const QObject> owner_;
    bool owned_;
    std::chrono::milliseconds length_;
};

template <class Rep, class Period>
OwnedPause pause(const QObject* owner, std::chrono::duration<Rep, Period> length) {
    return OwnedPause(owner, std::chrono::duration_cast<std::chrono::milliseconds>(length));
}

} // namespace lumera
