#include "Platform/LargeStackThread.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <pthread.h>

namespace lumera {

namespace {

// The threads started and not yet ended. Never destroyed: a thread may end after the
// program's statics are gone.
struct Running {
    std::mutex lock;
    std::condition_variable ended;
    int count = 0;
};
Running& running() {
    static auto* shared = new Running;
    return *shared;
}

void* runWork(void* argument) {
    {
        std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(argument));
        (*work)();
    }
    Running& all = running();
    std::lock_guard guard(all.lock);
    --all.count;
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
            pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0 &&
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
    std::unique_lock guard(all.lock);
    return all.ended.wait_for(guard, bound, [&] { return all.count == 0; });
}

} // namespace LargeStackThread

} // namespace lumera
