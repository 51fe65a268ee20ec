#include "Platform/LargeStackThread.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <vector>

namespace lumera {

namespace {

// The threads started and not yet ended, and those ended and not yet joined. Never
// destroyed: a thread may end after the program's statics are gone.
struct Running {
    std::mutex lock;
    std::condition_variable ended;
    int count = 0;
    std::vector<pthread_t> finished;
};
Running& running() {
    static auto* shared = new Running;
    return *shared;
}

// A thread that told it ended still runs its exit (its thread-local values go, the C
// library lets it go): joining waits for that too.
void joinFinished() {
    Running& all = running();
    std::vector<pthread_t> finished;
    {
        std::lock_guard guard(all.lock);
        finished.swap(all.finished);
    }
    for (pthread_t thread : finished)
        pthread_join(thread, nullptr);
}

void* runWork(void* argument) {
    {
        std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(argument));
        (*work)();
    }
    // Those that ended before this one are joined here, so that at most one is left to join
    // and its stack to give back.
    joinFinished();
    Running& all = running();
    std::lock_guard guard(all.lock);
    --all.count;
    all.finished.push_back(pthread_self());
    all.ended.notify_all();
    return nullptr;
}

} // namespace

namespace LargeStackThread {

void start(std::function<void()> work, std::size_t stackBytes) {
    auto kept = std::make_shared<std::function<void()>>(std::move(work));
    if (!tryStart([kept] { (*kept)(); }, stackBytes)) (*kept)();
}

bool tryStart(std::function<void()> work, std::size_t stackBytes) {
    joinFinished();
    auto owned = std::make_unique<std::function<void()>>(std::move(work));
    Running& all = running();
    {
        std::lock_guard guard(all.lock);
        ++all.count;
    }
    pthread_attr_t attributes;
    bool started = false;
    if (pthread_attr_init(&attributes) == 0) {
        pthread_t thread;
        if (pthread_attr_setstacksize(&attributes, stackBytes) == 0 &&
            pthread_create(&thread, &attributes, runWork, owned.get()) == 0) {
            owned.release(); // the thread owns it now
            started = true;
        }
        pthread_attr_destroy(&attributes);
    }
    if (started) return true;
    std::lock_guard guard(all.lock);
    --all.count;
    return false;
}

bool waitForAll(std::chrono::milliseconds bound) {
    Running& all = running();
    bool none = false;
    {
        std::unique_lock guard(all.lock);
        none = all.ended.wait_for(guard, bound, [&] { return all.count == 0; });
    }
    joinFinished();
    return none;
}

} // namespace LargeStackThread

} // namespace lumera
