#pragma once

#include <condition_variable>
#include <mutex>

namespace lumera {

// Counts work handed to other threads that still refers to its owner, so that the owner's
// destructor can wait for it instead of leaving it a dangling pointer.
class PendingWork {
public:
    void begin() {
        std::lock_guard lock(mutex_);
        ++count_;
    }
    void end() {
        std::lock_guard lock(mutex_);
        if (--count_ == 0)
            idle_.notify_all();
    }
    void waitUntilIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return count_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable idle_;
    int count_ = 0;
};

} // namespace lumera
