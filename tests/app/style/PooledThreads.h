#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QThreadPool>

namespace lumera::testing {

// The threads of Qt's global pool alive in this process, by the name the pool gives them.
inline int pooledThreads() {
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "Thread (pooled)") ++count;
    }
    return count;
}

// Empties the global pool and gives how many threads of that name live on, other pools': a
// count above it after a drawing shows the global pool was used. A thread joined is still
// listed a moment while the kernel finishes its exit.
inline int emptyThePool() {
    QThreadPool::globalInstance()->waitForDone();
    int now = pooledThreads();
    QDeadlineTimer settled(1000);
    for (int was = -1; now != was && !settled.hasExpired();) {
        was = now;
        QThread::msleep(20);
        now = pooledThreads();
    }
    return now;
}

} // namespace lumera::testing
