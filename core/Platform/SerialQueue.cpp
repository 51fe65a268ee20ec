#include "Platform/SerialQueue.h"

#include <pthread.h>

namespace lumera {

SerialQueue::SerialQueue(std::string label, Quiet quiet) : label_(std::move(label)), quiet_(quiet) {
    worker_ = std::thread([this] { run(); });
    // Thread names are cut to 15 bytes; the tail of the label is the telling part.
    std::string name = label_.size() > 15 ? label_.substr(label_.size() - 15) : label_;
    pthread_setname_np(worker_.native_handle(), name.c_str());
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void SerialQueue::post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(work));
    }
    wake_.notify_one();
}

void SerialQueue::whenQuiet(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        upkeep_.push_back(std::move(work));
    }
    wake_.notify_one();
}

void SerialQueue::run() {
    for (;;) {
        std::function<void()> work;
        bool upkeep = false;
        {
            std::unique_lock lock(mutex_);
            for (;;) {
                const bool upkeepDue =
                    !upkeep_.empty() &&
                    (passedOver_ >= quiet_.patience ||
                     (pending_.empty() && (stopping_ || Clock::now() >= lastBusy_ + quiet_.pause)));
                if (upkeepDue) {
                    work = std::move(upkeep_.front());
                    upkeep_.pop_front();
                    upkeep = true;
                    break;
                }
                if (!pending_.empty()) {
                    work = std::move(pending_.front());
                    pending_.pop_front();
                    // Busy from now: its caller may ask for upkeep before it ends.
                    lastBusy_ = Clock::now();
                    // Counted as it is taken, so a caller that asked for upkeep while its own
                    // work ran has not passed that upkeep over.
                    if (!upkeep_.empty()) ++passedOver_;
                    break;
                }
                if (stopping_) return; // nothing left to run
                if (upkeep_.empty())
                    wake_.wait(lock);
                else
                    wake_.wait_until(lock, lastBusy_ + quiet_.pause);
            }
        }
        work();
        std::lock_guard lock(mutex_);
        if (upkeep) {
            passedOver_ = 0;
        } else {
            lastBusy_ = Clock::now();
        }
    }
}

} // namespace lumera
