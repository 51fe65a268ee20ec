/*
 * Lets callers that hold a LibraryStore use the margin-thread and forget-count functions written
 * for a LibraryDatabase. The functions pass withDatabase a lambda that calls the function of the
 * same name; its LibraryDatabase argument selects the database overload, so the call does not
 * recurse.
 */
#include "Library/LibraryStoreThreads.h"

namespace lumera {

std::vector<MarginThread> marginThreads(LibraryStore& store, const QUuid& document) {
    return store.withDatabase(
        [&](LibraryDatabase& database) { return marginThreads(database, document); });
}

void saveMarginThread(LibraryStore& store, const MarginThread& thread) {
    store.withDatabase([&](LibraryDatabase& database) { saveMarginThread(database, thread); });
}

void removeMarginThread(LibraryStore& store, const QUuid& id) {
    store.withDatabase([&](LibraryDatabase& database) { removeMarginThread(database, id); });
}

std::optional<MarginThread> marginThread(LibraryStore& store, const QUuid& id) {
    return store.withDatabase(
        [&](LibraryDatabase& database) { return marginThread(database, id); });
}

// The two forgetCounts overloads differ in scope: a QUuid counts for one document, a QString for a
// source location.
ForgetCounts forgetCounts(LibraryStore& store, const QUuid& document) {
    return store.withDatabase([&](LibraryDatabase& database) {
        return forgetCounts(database, MemoryForget::Scope::document(document));
    });
}

ForgetCounts forgetCounts(LibraryStore& store, const QString& location) {
    return store.withDatabase([&](LibraryDatabase& database) {
        return forgetCounts(database, MemoryForget::Scope::source(location, {}));
    });
}

} // namespace lumera
