#pragma once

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
// work has run there and hands back its value or its exception.
class SerialQueue {
public:
    explicit SerialQueue(std::string label);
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

private:
    void post(std::function<void()> work);
    void run();

    std::string label_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> pending_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace lumera
