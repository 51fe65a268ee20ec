// A library made from a dated copy gets back the full-text index the copy left out.
#include "Library/Store/FullTextSetAside.h"
#include "Library/Store/LibraryDatabase.h"
#include "Library/Store/StoredText.h"

namespace lumera {

void LibraryDatabase::makeFullTextAgain() {
    SQLiteDatabase& database = *connection_;
    if (!FullTextSetAside::isNoted(database)) return;
    // Read again inside the lock: another program may be opening the same file.
    database.write([&] {
        if (FullTextSetAside::isNoted(database)) FullTextSetAside::makeAgain(database);
    });
}

void LibraryDatabase::fillFullTextAgain() {
    SQLiteDatabase& database = *connection_;
    if (!FullTextSetAside::isNoted(database)) return;
    using Value = SQLiteDatabase::Value;
    database.write([&] {
        if (!FullTextSetAside::isNoted(database)) return;
        const auto rows = database.query<std::pair<std::int64_t, QUuid>>(
            "SELECT key, id FROM documents ORDER BY key", {},
            [](const SQLiteDatabase::Row& row) -> std::optional<std::pair<std::int64_t, QUuid>> {
                if (const auto id = row.uuid(1)) return std::pair(row.integer(0), *id);
                return std::nullopt;
            });
        for (const auto& [key, id] : rows) {
            std::optional<LibraryEntry> stored;
            try {
                stored = readEntry(id);
            } catch (const LibraryStoreError&) {
                continue; // a body that cannot be read cannot be searched either
            }
            if (!stored) continue;
            const Document& document = stored->document;
            database.run("DELETE FROM documents_fts WHERE rowid = ?", {Value::integer(key)});
            database.run("INSERT INTO documents_fts (rowid, title, body) VALUES (?, ?, ?)",
                         {Value::integer(key), Value::text(nfc(document.title)),
                          Value::text(searchBody(document))});
        }
        // The passages are cut and indexed again by the backfill, as after any reset of
        // their index.
        database.execute("DELETE FROM passages; UPDATE documents SET passages_state = 0;"
                         "UPDATE margin_threads SET passages_state = 0;");
        FullTextSetAside::crossOut(database);
    });
}

} // namespace lumera
