// The passage index: one passage per block with text, written with every save of a document,
// and a backfill for documents stored while the index was empty or reset.
#include "Library/Search/PassageHeldTerms.h"
#include "Library/Store/LibraryDatabase.h"
#include "Library/Store/MarginThreadStore.h"
#include "Library/Store/StoredText.h"

namespace lumera {

namespace {

using Value = SQLiteDatabase::Value;
using Row = SQLiteDatabase::Row;

const QString middleDot = QStringLiteral(" \u00B7 ");

} // namespace

// Replaces a document's passages and marks it indexed. No transaction is opened here: indexStored
// calls this inside its own write, so the delete, the inserts and the new state land together or
// not at all.
void LibraryDatabase::writePassages(const Document& document, std::int64_t key) {
    SQLiteDatabase& database = *connection_;
    // Rows that carry a thread_id stay, even under the same document key.
    database.run("DELETE FROM passages WHERE document_key = ? AND thread_id IS NULL",
                 {Value::integer(key)});
    const QString title = nfc(document.title);
    for (const IndexedPassage& passage : passagesOf(document)) {
        std::optional<QString> heading;
        if (passage.heading) heading = nfc(*passage.heading);
        // One normalized UTF-8 copy feeds both the marks and the index row, so the marks describe
        // exactly the indexed text. It is moved away only in the second insert, after textMarks
        // has read it.
        std::string text = nfc(passage.text).toStdString();
        database.run("INSERT INTO passages (document_key, block, heading, text_marks) VALUES (?, "
                     "?, ?, ?)",
                     {Value::integer(key), Value::integer(passage.block),
                      heading ? Value::text(*heading) : Value::null(),
                      Value::integer(textMarks(text))});
        // Title "Optics" with heading "Lenses" gives "Optics · Lenses"; without a heading the
        // context is "Optics" alone.
        const QString context = heading ? title + middleDot + *heading : title;
        // The index row takes the id of the passages row just inserted, which the ranking joins
        // on, so no other insert may come between the two.
        database.run("INSERT INTO passages_fts (rowid, context, text) VALUES (?, ?, ?)",
                     {Value::integer(database.lastInsertRowId()), Value::text(context),
                      Value::text(std::move(text))});
    }
    // Set even when the document yielded no passages; otherwise the backfill would select it again
    // on every call.
    database.run("UPDATE documents SET passages_state = 1 WHERE key = ?", {Value::integer(key)});
}

// Indexes one waiting document in a transaction of its own. An unreadable body is recorded,
// not thrown: the backfill must be able to finish past it.
bool LibraryDatabase::indexStored(std::int64_t key) {
    SQLiteDatabase& database = *connection_;
    struct Stored {
        std::int64_t encoding;
        std::optional<QByteArray> data;
        QString blocksHash;
    };
    return database.write([&] {
        auto stored = database.first<Stored>(
            "SELECT b.encoding, b.data, d.blocks_hash FROM document_bodies b JOIN documents d ON "
            "d.key = b.document_key WHERE b.document_key = ?",
            {Value::integer(key)}, [](const Row& row) {
                return std::optional(Stored{
                    row.integer(0),
                    row.isNull(1) ? std::optional<QByteArray>() : std::optional(row.data(1)),
                    row.text(2).value_or(QString())});
            });
        std::optional<Document> document;
        if (stored)
            document = DocumentBody::read(stored->encoding, stored->data, stored->blocksHash);
        // Reached both when no body row exists and when the body cannot be read. State 2 keeps the
        // key out of later backfills, which select only state 0.
        if (!document) {
            database.run("UPDATE documents SET passages_state = 2 WHERE key = ?",
                         {Value::integer(key)});
            return false;
        }
        writePassages(*document, key);
        return true;
    });
}

// With a limit of 50 and 20 documents waiting, all 20 are tried and backfillNotes is given 30.
// Unreadable documents use up the limit too.
PassageIndexProgress LibraryDatabase::backfillPassages(int limit) {
    // The keys are collected before any indexing starts, since indexStored changes the very column
    // this query filters on.
    const std::vector<std::int64_t> keys = connection_->query<std::int64_t>(
        "SELECT key FROM documents WHERE passages_state = 0 ORDER BY key LIMIT ?",
        {Value::integer(limit)},
        [](const Row& row) { return std::optional<std::int64_t>(row.integer(0)); });
    for (std::int64_t key : keys)
        indexStored(key);
    // Documents come first; threads get what is left of the limit.
    backfillNotes(*this, limit - int(keys.size()));
    return passageProgress();
}

PassageIndexProgress LibraryDatabase::passageProgress() {
    // Over no rows sum() is NULL, hence the coalesce. States 0, 1, 1 and 2 give a total of 4, with
    // 2 indexed and 1 unreadable, leaving 1 waiting.
    return connection_
        ->first<PassageIndexProgress>("SELECT count(*), coalesce(sum(passages_state = 1), 0), "
                                      "coalesce(sum(passages_state = 2), 0)\n"
                                      "FROM (SELECT passages_state FROM documents UNION ALL "
                                      "SELECT passages_state FROM margin_threads)",
                                      {},
                                      [](const Row& row) {
                                          // The total is selected first but goes last into the
                                          // result.
                                          return std::optional(PassageIndexProgress{
                                              row.integer(1), row.integer(2), row.integer(0)});
                                      })
        .value_or(PassageIndexProgress{});
}

} // namespace lumera
