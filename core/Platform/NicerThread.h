#pragma once

#include <cerrno>
#include <system_error>
#include <future>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <type_traits>
#include <unistd.h>
#include <utility>

namespace lumera::NicerThread {

// The calling thread's niceness; 0 when the kernel does not say.
inline int niceness() {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
    return errno == 0 ? nice : 0;
}

// Runs `work` on a thread of its own, `lower` steps nicer than the caller, and waits for it:
// its result or its error comes back as if run here. Long background work (an import's save)
// then yields the cores to the thread that draws. A thread gives up niceness for good unless
// it has the rights to take it back, so the lowering goes with a thread made for it; the
// threads the work starts inherit it. When no thread can be made, `work` runs here.
template <class F> auto run(int lower, F&& work) -> std::invoke_result_t<F&> {
    using Result = std::invoke_result_t<F&>;
    std::packaged_task<Result()> task(std::forward<F>(work));
    std::future<Result> result = task.get_future();
    const int target = niceness() + lower;
    std::thread thread;
    try {
        thread = std::thread([&task, target] {
            (void)setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), target > 19 ? 19 : target);
            task();
        });
    } catch (const std::system_error&) {
        task();
        return result.get();
    }
    thread.join();
    return result.get();
}

} // namespace lumera::NicerThread
