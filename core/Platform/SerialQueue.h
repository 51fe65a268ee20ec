#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>

namespace lumera {

// One worker thread that runs submitted work in order. `sync` blocks its caller until the
// work has run there and hands back its value or its exception. Upkeep the owner queues
// `whenQuiet` waits for a pause in the rest, so that a run of callers never waits behind it.
class SerialQueue {
public:
    // When upkeep runs: once nothing else has run for `pause`, or once `patience` other
    // works have run while it waited, so that a stream of callers never starves it.
    struct Quiet {
        std::chrono::milliseconds pause{0};
        int patience = 0;
    };

    explicit SerialQueue(std::string label) : SerialQueue(std::move(label), Quiet()) {}
    SerialQueue(std::string label, Quiet quiet);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const { return label_; }
    bool isCurrent() const { return std::this_thread::get_id() == worker_.get_id(); }

    template <class F> auto sync(F&& work) -> std::invoke_result_t<F&> {
        // Work already on the queue runs in place: waiting for ourselves would never end.
        if (isCurrent()) return work();
        using Result = std::invoke_result_t<F&>;
        std::packaged_task<Result()> task(std::forward<F>(work));
        std::future<Result> result = task.get_future();
        post([&task] { task(); });
        return result.get();
    }

    // Runs `work` on the queue after what is there already, without waiting for it.
    void async(std::function<void()> work) { post(std::move(work)); }
    // Runs `work` on the queue as upkeep (see Quiet), in order with the other upkeep; what is
    // left of it when the queue stops runs before it ends.
    void whenQuiet(std::function<void()> work);

private:
    using Clock = std::chrono::steady_clock;

    void post(std::function<void()> work);
    void run();

    std::string label_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> pending_;
    const Quiet quiet_;
    std::deque<std::function<void()>> upkeep_;
    Clock::time_point lastBusy_{}; // when other work last ended
    int passedOver_ = 0;           // other works run while upkeep waited
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace lumera
