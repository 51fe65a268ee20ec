#include "detail/CitedFileLoad.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrentRun>

namespace lumera {

CitedFileLoad::CitedFileLoad(QObject* parent, Reader reader)
    : QObject(parent), reader_(reader ? std::move(reader) : Reader(&CitedFileLoad::readNow)) {}

CitedLines::Reading CitedFileLoad::readNow(const SourceRef& source,
                                           const std::optional<QString>& folder) {
    return CitedLines::read(source, folder, CitedLines::context);
}

void CitedFileLoad::load(const SourceRef& source, const std::optional<QString>& folder) {
    const quint64 mine = ++generation_;
    auto* watcher = new QFutureWatcher<CitedLines::Reading>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, mine] {
        watcher->deleteLater();
        // Another source was asked for while this one was read: its reading wins.
        if (mine != generation_) return;
        reading_ = watcher->result();
        emit loaded();
    });
    // The read blocks on the disk and may walk a large file: never on the main thread.
    watcher->setFuture(
        QtConcurrent::run(QThreadPool::globalInstance(),
                          [reader = reader_, source, folder] { return reader(source, folder); }));
}

} // namespace lumera
