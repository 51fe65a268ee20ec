// The store's questions about written pages, each one step on the queue.
#include "Library/LibraryStore.h"

namespace lumera {

std::vector<QUuid> LibraryStore::pages(const QString& writtenFrom) {
    return withDatabase([&](LibraryDatabase& database) { return database.pages(writtenFrom); });
}

bool LibraryStore::isReliedOn(const QUuid& document) {
    return withDatabase([&](LibraryDatabase& database) { return database.isReliedOn(document); });
}

} // namespace lumera
