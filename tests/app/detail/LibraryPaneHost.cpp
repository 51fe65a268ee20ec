/*
 * Serves library entries from a store kept in a temporary directory. entry() normally loads
 * through the store's off(), but while holds is set it parks a started promise in held_, which
 * release() later completes. save() and forget() change the same store, so a test can alter it
 * while a request is waiting.
 */
#include "DetailTestSupport.h"
#include "Library/LibraryStore.h"

namespace lumera::test {

// Members are destroyed in reverse order, so the store goes before the directory it lives in.
struct LibraryPaneHost::Library {
    QTemporaryDir support;
    std::unique_ptr<LibraryStore> store = LibraryStore::inDirectory(support.filePath("support"));
};

LibraryPaneHost::LibraryPaneHost() : library_(std::make_unique<Library>()) {}
LibraryPaneHost::~LibraryPaneHost() = default;

QFuture<std::optional<LibraryEntry>> LibraryPaneHost::entry(const QUuid& document) {
    if (holds) {
        auto promise = std::make_shared<QPromise<std::optional<LibraryEntry>>>();
        promise->start();
        held_[document] = promise;
        return promise->future();
    }
    return library_->store->off(QThread::HighPriority,
                                [document](LibraryStore& on) { return on.loadEntry(document); });
}

// The document must have been requested while holds was set. The entry is loaded only now, so
// changes made during the wait count.
void LibraryPaneHost::release(const QUuid& document) {
    auto promise = held_.at(document);
    promise->addResult(library_->store->loadEntry(document));
    promise->finish();
}

Document LibraryPaneHost::save(Document document) {
    library_->store->save(LibraryEntry{document, 0, std::nullopt, std::nullopt});
    return document;
}

void LibraryPaneHost::forget(const QUuid& document) {
    library_->store->deleteDocument(document);
}

} // namespace lumera::test
