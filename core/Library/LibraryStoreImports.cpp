// The store's bulk-import queue: each operation on the store's queue.
#include "Library/LibraryStore.h"
#include "Platform/FolderPath.h"

namespace lumera {

using Value = SQLiteDatabase::Value;

// Paths are standardized on the caller's thread, before the queue is entered, so a long file list
// holds up other store operations only for the write itself.
int LibraryStore::enqueueImports(const std::vector<QString>& files, Date at) {
    std::vector<QString> paths;
    paths.reserve(files.size());
    for (const QString& file : files)
        paths.push_back(FolderPath::standardized(file));
    return withDatabase([&](LibraryDatabase& database) {
        // One write block spans the whole list, which is what keeps a failure partway from leaving
        // some of the paths queued.
        return database.connection().write([&] { return database.enqueueImports(paths, at); });
    });
}

std::optional<ImportItem> LibraryStore::nextImport() {
    return withDatabase([](LibraryDatabase& database) { return database.nextImport(); });
}

// Sets a mark on the row that failImportsInHand and releaseImports later search for, since neither
// is given an id. An id that matches no row changes nothing and raises no error.
void LibraryStore::beginImport(std::int64_t id) {
    withDatabase([&](LibraryDatabase& database) {
        database.connection().run("UPDATE import_items SET in_hand = 1 WHERE id = ?",
                                  {Value::integer(id)});
    });
}

void LibraryStore::finishImport(const ImportItem& item) {
    withDatabase([&](LibraryDatabase& database) { database.finishImport(item); });
}

// Fails every marked row with the same detail and clears the mark in the same statement. With rows
// 3 and 5 in hand, both become 'failed', and a second call finds none to change.
void LibraryStore::failImportsInHand(const QString& detail) {
    withDatabase([&](LibraryDatabase& database) {
        database.connection().run(
            "UPDATE import_items SET state = 'failed', detail = ?, in_hand = 0 WHERE in_hand = 1",
            {Value::text(detail)});
    });
}

// Clears the mark alone: state and detail stay as they were, unlike in failImportsInHand.
void LibraryStore::releaseImports() {
    withDatabase([](LibraryDatabase& database) {
        database.connection().run("UPDATE import_items SET in_hand = 0 WHERE in_hand = 1");
    });
}

std::vector<ImportItem> LibraryStore::importItems() {
    return withDatabase([](LibraryDatabase& database) { return database.importItems(); });
}

void LibraryStore::setImportsStopped(bool stopped) {
    withDatabase([&](LibraryDatabase& database) { database.setImportsStopped(stopped); });
}

void LibraryStore::clearImports() {
    withDatabase([](LibraryDatabase& database) { database.clearImports(); });
}

std::vector<ImportItem> LibraryStore::clearImportsHolding(const std::vector<std::int64_t>& only) {
    return withDatabase(
        [&](LibraryDatabase& database) { return database.clearImportsHolding(only); });
}

} // namespace lumera
