#pragma once

#include <atomic>
#include <exception>
#include <memory>

namespace lumera {

// Thrown by work that stops because its owner cancelled it; not a failure to show.
class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

// The owner keeps a copy and cancels it; the work asks between its steps. Copies share
// one flag, so a token handed to a worker thread sees the owner's cancel.
class CancelToken {
public:
    void cancel() const { flag->store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return flag->load(std::memory_order_relaxed); }
    void throwIfCancelled() const {
        if (isCancelled()) throw Cancelled();
    }

private:
    std::shared_ptr<std::atomic<bool>> flag = std::make_shared<std::atomic<bool>>(false);
};

} // namespace lumera
