#include "Platform/LargeStackThread.h"

#include <memory>
#include <pthread.h>

namespace lumera {

namespace {

void* runWork(void* argument) {
    std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(argument));
    (*work)();
    return nullptr;
}

} // namespace

namespace LargeStackThread {

void start(std::function<void()> work, std::size_t stackBytes) {
    auto owned = std::make_unique<std::function<void()>>(std::move(work));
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
    if (!started) (*owned)();
}

} // namespace LargeStackThread

} // namespace lumera
