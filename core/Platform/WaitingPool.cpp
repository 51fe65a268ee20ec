#include "Platform/WaitingPool.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>

namespace lumera::WaitingPool {

namespace {

// Enough for every request the open tabs can have out at once; the threads cost little
// while they wait.
constexpr int waitingThreads = 32;

} // namespace

QThreadPool& instance() {
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(std::max(waitingThreads, QThread::idealThreadCount()));
        return made;
    }();
    return *pool;
}

void waitForAll() {
    // Waiting work may hand the store more, so the store's pool is waited for after it.
    instance().waitForDone();
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace lumera::WaitingPool
