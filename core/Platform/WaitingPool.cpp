#include "Platform/WaitingPool.h"

#include "Platform/LargeStackThread.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <thread>

namespace lumera::WaitingPool {

namespace {

// Enough for every request the open tabs can have out at once; the threads cost little
// while they wait.
constexpr int waitingThreads = 32;

constexpr std::chrono::milliseconds poolExitWait{2000};

// The name Qt gives every pool's threads, as the system lists them (15 bytes at most).
constexpr QByteArrayView pooledThreadName = "Thread (pooled)";

// A pool's thread tells it is done before it exits, and Qt does not join it: while it still
// ends, the system lists it.
bool pooledThreadsListed() {
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task) + QStringLiteral("/comm"));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == pooledThreadName)
            return true;
    }
    return false;
}

} // namespace

QThreadPool& instance() {
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(std::max(waitingThreads, QThread::idealThreadCount()));
        return made;
    }();
    return *pool;
}

QThreadPool& forStore() {
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(QThread::idealThreadCount());
        return made;
    }();
    return *pool;
}

void waitForAll() {
    // Waiting work may hand the store more, and the store's work the global pool, so each
    // pool is waited for after the one before.
    instance().waitForDone();
    forStore().waitForDone();
    // Once the application has gone, so has the global pool, which it waited for.
    if (QThreadPool* global = QThreadPool::globalInstance()) global->waitForDone();
}

bool waitForThreadsToEnd(std::chrono::milliseconds bound) {
    waitForAll();
    const bool largeEnded = LargeStackThread::waitForAll(bound);
    // Ours are ending by now; a pool of Qt's own may keep its idle threads a while longer.
    const auto giveUp = std::chrono::steady_clock::now() + std::min(bound, poolExitWait);
    while (pooledThreadsListed()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return largeEnded;
}

} // namespace lumera::WaitingPool
