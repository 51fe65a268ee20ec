#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace lumera {

// Thrown by work that stops because its owner cancelled it; not a failure to show.
class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

// The owner keeps a copy and cancels it; the work asks between its steps. Copies share
// one flag, so a token handed to a worker thread sees the owner's cancel. Work that sleeps
// in a wait of its own (a child process, a socket) registers a wake-up with `onCancel`.
class CancelToken {
    struct State;

public:
    // Keeps a wake-up registered while it lives; dropping it unregisters.
    class Registration {
    public:
        Registration() = default;
        Registration(Registration&& other) noexcept = default;
        Registration& operator=(Registration&& other) noexcept {
            reset();
            state = std::move(other.state);
            id = other.id;
            return *this;
        }
        ~Registration() { reset(); }

    private:
        friend class CancelToken;
        void reset();
        std::shared_ptr<State> state;
        std::uint64_t id = 0;
    };

    // The wake-ups run under the token's lock, so a registration that is being dropped
    // waits for a wake-up in flight instead of letting it touch what is gone.
    void cancel() const {
        std::lock_guard lock(state->mutex);
        if (state->flag.exchange(true)) return;
        for (auto& [id, wake] : state->wakeUps)
            wake();
        state->wakeUps.clear();
    }
    bool isCancelled() const { return state->flag.load(std::memory_order_acquire); }
    void throwIfCancelled() const {
        if (isCancelled()) throw Cancelled();
    }

    // Runs `wake` once when the token is cancelled, on the cancelling thread, or at once
    // when it already is. `wake` must be quick and must not touch the token.
    [[nodiscard]] Registration onCancel(std::function<void()> wake) const {
        Registration registration;
        {
            std::lock_guard lock(state->mutex);
            if (!state->flag.load()) {
                registration.state = state;
                registration.id = ++state->lastID;
                state->wakeUps.emplace(registration.id, std::move(wake));
                return registration;
            }
        }
        wake();
        return registration;
    }

private:
    struct State {
        std::atomic<bool> flag{false};
        std::mutex mutex; // guards wakeUps and lastID
        std::map<std::uint64_t, std::function<void()>> wakeUps;
        std::uint64_t lastID = 0;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
};

inline void CancelToken::Registration::reset() {
    if (!state) return;
    std::lock_guard lock(state->mutex);
    state->wakeUps.erase(id);
    state.reset();
}

} // namespace lumera
