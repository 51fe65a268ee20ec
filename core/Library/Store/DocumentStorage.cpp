// Saving and deleting documents: the row, body, full-text row, passages, reading record and
// placement of one document, always written together.
#include "Library/Store/FullTextMerges.h"
#include "Library/Store/LibraryDatabase.h"
#include "Library/Store/StoredText.h"
#include "Platform/FreedMemory.h"

#include <future>
#include <sqlite3.h>
#include <string>

namespace lumera {

namespace {

using Value = SQLiteDatabase::Value;
using Row = SQLiteDatabase::Row;

// From this many words up, a document's search text is made on a thread of its own.
constexpr int concurrentWords = 20000;
// From this many bytes of search text up, the index is made to let go of its copy of it.
constexpr std::size_t heldSearchText = 64 * 1024;
// From a step over this many bytes up, what it freed is handed back before the next step.
constexpr std::size_t handedBackFrom = 64 * 1024;

// A long book's save frees megabytes as each of its steps ends (the index's copies of its
// text, the passages, the JSON), which this thread's allocator would keep beside the next step
// until the thread ends: handed back as each ends, an opening's peak is a megabyte or two lower
// while the tab beside the save builds its views. A short document's steps free too little to
// be worth the call.
void handBack(std::size_t stepBytes) {
    if (stepBytes >= handedBackFrom) FreedMemory::giveBack();
}

// A full-text table holds in memory what it has taken of its last rows: their words, until
// it writes them out at the commit or once a megabyte of them waits, and the last row's text.
// An empty row given before them, and taken back, makes it write the words out and let both
// go; it has no words, so the index itself is not touched.
void takeEmptyRow(SQLiteDatabase& database, std::string_view table) {
    const std::string name(table);
    database.run("INSERT INTO " + name + " (rowid) VALUES (-1)");
    database.run("DELETE FROM " + name + " WHERE rowid = -1");
}

void rollbackIfOpen(SQLiteDatabase& database) {
    if (database.isAutocommit()) return;
    try {
        database.execute("ROLLBACK");
    } catch (const LibraryStoreError&) {
        // The failure that led here is the one to report.
    }
}

// What a stored row says before it is rewritten.
struct Previous {
    std::optional<QString> blocksHash;
    std::optional<QString> title;
    bool indexed = false;
};

// The 14 values of a document's row, in the order of both statements that write it.
std::vector<Value> rowValues(const LibraryEntry& entry, const DocumentBody::Blocks& blocks,
                             int wordsRead) {
    const Document& document = entry.document;
    const Source& source = document.source;
    return {Value::text(document.title),
            Value::text(Source::toString(source.kind)),
            source.app ? Value::text(*source.app) : Value::null(),
            source.url ? Value::text(source.url->toString(QUrl::FullyEncoded)) : Value::null(),
            Value::real(document.createdAt.sinceReference),
            Value::integer(blocks.counts.wordCount),
            Value::integer(blocks.counts.tokenCount),
            Value::integer(entry.position),
            Value::integer(wordsRead),
            Value::date(entry.lastOpenedAt),
            Value::date(entry.finishedAt),
            Value::flag(document.sectionPlan.has_value()),
            Value::text(blocks.blocksHash),
            Value::flag(source.isPartial())};
}

} // namespace

std::pair<int, std::optional<BlockCounts>>
LibraryDatabase::Known::wordsReadAt(const LibraryEntry& entry) const {
    const bool isFinished = entry.finishedAt.has_value();
    if (entry.position == position && isFinished == finished) return {wordsRead, counts};
    BlockCounts blockCounts = counts ? *counts : BlockCounts(entry.document);
    const int words = blockCounts.wordsRead(entry.position, isFinished);
    return {words, std::move(blockCounts)};
}

std::optional<LibraryDatabase::StoredRow> LibraryDatabase::row(const QUuid& id) {
    return connection_->first<StoredRow>(
        "SELECT key, revision FROM documents WHERE id = ?", {Value::uuid(id)}, [](const Row& row) {
            return std::optional(StoredRow{row.integer(0), row.integer(1)});
        });
}

void LibraryDatabase::save(const LibraryEntry& entry, const std::optional<QUuid>& project,
                           std::optional<QString> blocksHash,
                           const std::function<void()>& alongside,
                           std::optional<BlockCounts> counts) {
    SQLiteDatabase& database = *connection_;
    const QUuid id = entry.document.id;
    bool wroteBody = false;
    // The page cache is sized for what a search reads back: a long book's body and index,
    // written once, would fill it with several megabytes as the book opens, and keep them.
    const auto searchCache = [&] {
        if (!wroteBody) return;
        try {
            database.execute(cachePragma);
        } catch (const LibraryStoreError&) {
            // Only searches read slower: the save stands, or its own failure is reported.
        }
        sqlite3_db_release_memory(database.handle());
    };
    try {
        database.execute("BEGIN IMMEDIATE");
        Known written = write(entry, wroteBody, std::move(blocksHash), std::move(counts));
        if (std::optional<StoredRow> stored = row(id))
            place(stored->key, project, entry.document.createdAt);
        if (alongside) alongside();
        database.execute("COMMIT");
        known_.insert(id, std::move(written));
    } catch (...) {
        rollbackIfOpen(database);
        known_.remove(id);
        searchCache();
        throw;
    }
    searchCache();
}

LibraryDatabase::Known LibraryDatabase::write(const LibraryEntry& entry, bool& wroteBody,
                                              std::optional<QString> blocksHash,
                                              std::optional<BlockCounts> counts) {
    const QUuid id = entry.document.id;
    const std::optional<StoredRow> stored = row(id);
    std::optional<Known> cached;
    if (stored) {
        auto found = known_.constFind(id);
        if (found != known_.cend() && found->revision == stored->revision) cached = *found;
    }
    // A digest of the whole JSON rather than an in-process hash: a collision here would skip
    // writing a changed document. Without a cached record the body is written whatever the
    // digest, so the body makes it beside its other pieces.
    const Document& document = entry.document;
    const bool finished = entry.finishedAt.has_value();
    std::string json;
    std::optional<QByteArray> digest;
    if (stored && cached) {
        json = document.toJson();
        digest = DocumentBody::digestOf(QByteArrayView(json.data(), qsizetype(json.size())));
        if (cached->document == *digest) {
            auto [wordsRead, counts] = cached->wordsReadAt(entry);
            connection_->run(
                "UPDATE documents SET position = ?, words_read = ?, last_opened_at = ?, "
                "finished_at = ?, revision = revision + 1\nWHERE key = ?",
                {Value::integer(entry.position), Value::integer(wordsRead),
                 Value::date(entry.lastOpenedAt), Value::date(entry.finishedAt),
                 Value::integer(stored->key)});
            return Known{stored->revision + 1, *digest, entry.position, finished, wordsRead,
                         std::move(counts)};
        }
    }

    // Whole pages are written from here on: those beyond a small cache go to the log as they
    // fill, rather than into memory until the commit.
    wroteBody = true;
    connection_->execute(writeCachePragma);

    // The rows want only the blocks' counts and hash: the JSON is encoded and compressed once
    // the passages are written, here. Beside them, on a thread of its own, a long book's JSON
    // stood on top of what the passages held, and its opening peaked 2 MB higher for a save
    // that ended sooner, which nothing waits for.
    DocumentBody::Blocks blocks(document, std::move(blocksHash), std::move(counts));
    const int wordsRead = blocks.counts.wordsRead(entry.position, finished);
    const std::int64_t key =
        writeDocument(entry, blocks, wordsRead,
                      stored ? std::optional(stored->key) : std::optional<std::int64_t>());
    if (!digest) json = document.toJson();
    DocumentBody::Bytes bytes(QByteArrayView(json.data(), qsizetype(json.size())),
                              std::move(digest));
    // Kept in `bytes` now, as it is or compressed: the JSON goes before the body row is written.
    // Swapped out, since assigning an empty string keeps the buffer.
    const std::size_t jsonBytes = json.size();
    std::string().swap(json);
    handBack(jsonBytes);
    connection_->run(
        "INSERT INTO document_bodies (document_key, encoding, data) VALUES (?, ?, ?)\n"
        "ON CONFLICT (document_key) DO UPDATE SET encoding = excluded.encoding, "
        "data = excluded.data",
        {Value::integer(key), Value::integer(int(bytes.encoding)), Value::blob(bytes.data)});
    return Known{stored ? stored->revision + 1 : 1,
                 std::move(bytes.digest),
                 entry.position,
                 finished,
                 wordsRead,
                 std::move(blocks.counts)};
}

std::int64_t LibraryDatabase::writeDocument(const LibraryEntry& entry,
                                            const DocumentBody::Blocks& blocks, int wordsRead,
                                            std::optional<std::int64_t> key) {
    SQLiteDatabase& database = *connection_;
    const Document& document = entry.document;
    // The search text of a long document is made while its row is written.
    std::future<std::string> searchText = std::async(
        blocks.counts.wordCount >= concurrentWords ? std::launch::async : std::launch::deferred,
        [&document] { return searchBody(document); });
    std::vector<Value> values = rowValues(entry, blocks, wordsRead);
    std::optional<Previous> previous;
    if (key) {
        previous = database.first<Previous>(
            "SELECT blocks_hash, title, passages_state FROM documents WHERE key = ?",
            {Value::integer(*key)}, [](const Row& row) {
                return std::optional(Previous{row.text(0), row.text(1), row.integer(2) == 1});
            });
        values.push_back(Value::integer(*key));
        database.run("UPDATE documents SET title = ?, source_kind = ?, source_app = ?, "
                     "source_url = ?, created_at = ?,\n"
                     "    word_count = ?, token_count = ?, position = ?, words_read = ?, "
                     "last_opened_at = ?, finished_at = ?,\n"
                     "    has_section_plan = ?, blocks_hash = ?, partial = ?,\n"
                     "    revision = revision + 1\nWHERE key = ?",
                     values);
    } else {
        values.push_back(Value::uuid(document.id));
        database.run("INSERT INTO documents (title, source_kind, source_app, source_url, "
                     "created_at, word_count, token_count,\n"
                     "    position, words_read, last_opened_at, finished_at, has_section_plan, "
                     "blocks_hash, partial, id)\n"
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     values);
        key = database.lastInsertRowId();
        if (document.source.kind != Source::Kind::research)
            database.run("INSERT INTO read_documents (document_key, imported_at) VALUES (?, ?)",
                         {Value::integer(*key), Value::date(document.createdAt)});
    }
    database.run("DELETE FROM documents_fts WHERE rowid = ?", {Value::integer(*key)});
    // Moved into the row rather than listed: a list's values are copied, and a long book's
    // text would be held three times over while the index takes it.
    std::vector<Value> searchRow;
    searchRow.push_back(Value::integer(*key));
    searchRow.push_back(Value::text(nfc(document.title)));
    std::string body = searchText.get();
    const std::size_t bodyBytes = body.size();
    searchRow.push_back(Value::text(std::move(body)));
    database.run("INSERT INTO documents_fts (rowid, title, body) VALUES (?, ?, ?)", searchRow);
    // Let go before the passages are written, which take longer than the row did.
    searchRow.clear();
    // The index keeps a copy of the last row it took, bound to a statement of its own, until it
    // takes another: a long book's text would stay held, a megabyte and more, until the next
    // document is saved. An empty row lets it go.
    if (bodyBytes >= heldSearchText) takeEmptyRow(database, "documents_fts");
    handBack(bodyBytes);

    const bool sameBlocks = previous && previous->blocksHash == blocks.blocksHash;
    if (previous && !sameBlocks)
        database.run("DELETE FROM read_sections WHERE document_key = ?", {Value::integer(*key)});
    const bool passagesCurrent =
        sameBlocks && previous->indexed && previous->title == document.title;
    if (!passagesCurrent) {
        writePassages(document, *key);
        // The words of the last passages, up to a megabyte of them, would be held until the
        // commit, beside the JSON that is made next.
        if (bodyBytes >= heldSearchText) takeEmptyRow(database, "passages_fts");
        // The passages hold the body's text again.
        handBack(bodyBytes);
    }
    return *key;
}

void LibraryDatabase::deleteDocument(const QUuid& id) {
    known_.remove(id);
    SQLiteDatabase& database = *connection_;
    try {
        database.execute("BEGIN IMMEDIATE");
        if (row(id)) {
            // Writing the deletions out would also spend the indexes' automatic merge work,
            // hundreds of pages every few deletes; the merge begun below does that work in
            // bounded steps instead.
            std::array<int, std::size(fullTextTables)> automerge{};
            for (std::size_t index = 0; index < std::size(fullTextTables); ++index)
                automerge[index] = setFullTextAutomerge(database, fullTextTables[index], 0);
            database.run("DELETE FROM documents WHERE id = ?", {Value::uuid(id)});
            // This SQLite has no secure-delete for full-text tables: a deleted row's words stay
            // in the index's segments until a merge that takes in every segment drops them.
            // The savepoint writes the deletions out as a segment of their own, then such a
            // merge is begun; it is recorded in the index with the deletion, and later steps
            // (mergeDeletedText) finish it. Beginning one while another runs would throw away
            // the work done so far and leave one more segment for every later step to read,
            // so a delete made meanwhile is owed a merge of its own once that one ends.
            database.execute("SAVEPOINT deleted");
            beginDeletedTextMerges();
            database.execute("RELEASE deleted");
            for (std::size_t index = 0; index < std::size(fullTextTables); ++index)
                setFullTextAutomerge(database, fullTextTables[index], automerge[index]);
        }
        database.execute("COMMIT");
    } catch (...) {
        rollbackIfOpen(database);
        throw;
    }
}

void LibraryDatabase::beginDeletedTextMerges() {
    for (std::size_t index = 0; index < std::size(fullTextTables); ++index) {
        const char* table = fullTextTables[index];
        if (fullTextMergeUnderWay(*connection_, table))
            mergeOwed_[index] = true;
        else
            beginFullMerge(table, mergeStepPages);
    }
}

void LibraryDatabase::beginFullMerge(const char* table, int pages) {
    // A negative step puts every segment into one merge before taking its first pages.
    connection_->execute(std::string("INSERT INTO ") + table + " (" + table +
                         ", rank) VALUES ('merge', -" + std::to_string(std::max(pages, 1)) + ")");
}

bool LibraryDatabase::mergeDeletedText(int pages) {
    SQLiteDatabase& database = *connection_;
    // A positive step goes on with a merge begun before (and with that of any level that has
    // filled up). A step that merged nothing counts at most one change.
    return database.write([&] {
        bool merged = false;
        for (std::size_t index = 0; index < std::size(fullTextTables); ++index) {
            const char* table = fullTextTables[index];
            const std::int64_t before = sqlite3_total_changes64(database.handle());
            database.execute(std::string("INSERT INTO ") + table + " (" + table +
                             ", rank) VALUES ('merge', " + std::to_string(std::max(pages, 1)) +
                             ")");
            bool stepped = sqlite3_total_changes64(database.handle()) - before >= 2;
            if (!stepped && mergeOwed_[index]) {
                mergeOwed_[index] = false;
                beginFullMerge(table, pages);
                stepped = true;
            }
            merged = merged || stepped;
        }
        return merged;
    });
}

bool LibraryDatabase::giveBackFreePages() {
    // Small files are left alone: a megabyte of free pages is not worth rewriting the file.
    constexpr std::int64_t fewPages = 256;
    SQLiteDatabase& database = *connection_;
    const auto pragma = [&](const char* sql) {
        return database
            .first<std::int64_t>(sql, {},
                                 [](const Row& row) { return std::optional(row.integer(0)); })
            .value_or(0);
    };
    const std::int64_t free = pragma("PRAGMA freelist_count");
    if (free < fewPages || free * 4 < pragma("PRAGMA page_count")) return false;
    database.execute("VACUUM");
    database.execute("PRAGMA wal_checkpoint(TRUNCATE)");
    return true;
}

} // namespace lumera
