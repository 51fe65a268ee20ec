/*
 * Turns a source into a reading, either at once or when a future for the library entry finishes.
 * load() takes a new generation number, and both routes end in finish(), which drops a result
 * whose number is no longer the latest and otherwise stores the reading and emits loaded().
 */
#include "detail/CitedPassageLoad.h"

#include "detail/SourcePaneHost.h"

#include <QFutureWatcher>

namespace lumera {

CitedPassageLoad::CitedPassageLoad(SourcePaneHost* host, QObject* parent)
    : QObject(parent), host_(host) {}

void CitedPassageLoad::load(const SourceRef& source) {
    const quint64 mine = ++generation_;
    const std::optional<QUuid> document = source.passage ? source.passage->document : std::nullopt;
    // This route emits loaded() before load() returns, so a caller must be ready for it.
    if (!document || !host_) return finish(mine, source, std::nullopt);
    using Entry = std::optional<LibraryEntry>;
    auto* watcher = new QFutureWatcher<Entry>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, mine, source] {
        watcher->deleteLater();
        Entry entry;
        try {
            // A cancelled future has no result to take, and result() rethrows what the task threw.
            // Both leave entry empty.
            if (!watcher->isCanceled()) entry = watcher->result();
        } catch (...) {
            // The host has told the reader why; the passage reads as a removed document.
        }
        finish(mine, source, entry ? std::optional<Document>(entry->document) : std::nullopt);
    });
    watcher->setFuture(host_->entry(*document));
}

void CitedPassageLoad::finish(quint64 generation, const SourceRef& source,
                              const std::optional<Document>& document) {
    // A later source was asked for meanwhile: its passage wins.
    if (generation != generation_) return;
    reading_ = DocumentPassage::read(source, document, DocumentPassage::context);
    emit loaded();
}

} // namespace lumera
