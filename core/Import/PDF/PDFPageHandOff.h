#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace lumera {

// Pages handed from one thread to the next, in order. Only the giving side finishes it.
template <class Page> class PDFPageHandOff {
public:
    void give(Page page) {
        std::unique_lock guard(lock_);
        if (waiting_.size() >= pagesWaitingBetweenSteps) {
            giverWaits_ = true;
            room_.wait(guard, [&] { return waiting_.size() + pagesWokenFor <= pagesWaitingBetweenSteps; });
            giverWaits_ = false;
        }
        waiting_.push_back(std::move(page));
        // One giver and one taker, each woken only while it waits.
        if (takerWaits_ && waiting_.size() >= pagesWokenFor) ready_.notify_one();
    }
    // None once the giving side has finished and every page given is taken.
    std::optional<Page> take() {
        std::unique_lock guard(lock_);
        if (waiting_.empty() && !finished_) {
            takerWaits_ = true;
            ready_.wait(guard, [&] { return waiting_.size() >= pagesWokenFor || finished_; });
            takerWaits_ = false;
        }
        if (waiting_.empty()) return std::nullopt;
        std::optional<Page> page(std::move(waiting_.front()));
        waiting_.pop_front();
        if (giverWaits_ && waiting_.size() + pagesWokenFor <= pagesWaitingBetweenSteps) room_.notify_one();
        return page;
    }
    void finish() {
        std::lock_guard guard(lock_);
        finished_ = true;
        ready_.notify_all();
    }

private:
    // Pages that may wait between two steps: enough to even out pages of uneven cost, few enough
    // that what waits stays small beside what is read.
    static constexpr std::size_t pagesWaitingBetweenSteps = 16;
    // A side that waits is woken only once this many pages are ready for it (or room for as many
    // is free): three steps sharing two cores would otherwise wake each other once a page, and
    // on a long document of small pages the switches cost as much as a step.
    static constexpr std::size_t pagesWokenFor = 8;

    std::mutex lock_;
    std::condition_variable room_, ready_;
    std::deque<Page> waiting_;
    bool finished_ = false;
    bool giverWaits_ = false;
    bool takerWaits_ = false;
};

} // namespace lumera
