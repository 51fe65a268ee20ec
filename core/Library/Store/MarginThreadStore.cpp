/*
 * Keeps margin threads as JSON bodies in SQLite, together with a searchable copy of each thread's
 * note. Saving looks up the document's key, writes the thread's row and then hands over to
 * writeNote, which replaces the passage and sets passages_state. backfillNotes takes the same path
 * for rows still at state 0 and leaves each at 1, or at 2 when its body does not decode.
 * forgetCounts only reads: it works out which pages a scope reaches, then counts the highlights
 * and notes that touch them.
 */
#include "Library/Store/MarginThreadStore.h"

#include "Library/Search/PassageHeldTerms.h"
#include "Library/Store/LibraryDatabase.h"
#include "Library/Store/StoredText.h"
#include "Model/RestingOn.h"

#include <QSet>
#include <algorithm>

namespace lumera {

namespace {

using Value = SQLiteDatabase::Value;
using Row = SQLiteDatabase::Row;

// A NULL body and one that does not decode both come out as none. The bytes stay in a local
// because the view given to the parser points into them.
std::optional<MarginThread> decoded(const Row& row, int column) {
    if (row.isNull(column)) return std::nullopt;
    const QByteArray body = row.data(column);
    return MarginThreadJson::thread(std::string_view(body.constData(), std::size_t(body.size())));
}

} // namespace

NotInLibraryError::NotInLibraryError() : Error("The document is not in the library") {}

std::vector<MarginThread> marginThreads(LibraryDatabase& database, const QUuid& document) {
    return database.connection().query<MarginThread>(
        "SELECT body FROM margin_threads JOIN documents ON documents.key = "
        "margin_threads.document_key\n"
        "WHERE documents.id = ? ORDER BY margin_threads.created_at, margin_threads.id",
        {Value::uuid(document)}, [](const Row& row) { return decoded(row, 0); });
}

void saveMarginThread(LibraryDatabase& database, const MarginThread& thread) {
    const std::string body = MarginThreadJson::body(thread);
    SQLiteDatabase& connection = database.connection();
    // The key is looked up inside the same transaction as the insert, so the document cannot
    // disappear between the two, and the throw leaves before anything is written.
    connection.write([&] {
        const std::optional<std::int64_t> key = connection.first<std::int64_t>(
            "SELECT key FROM documents WHERE id = ?", {Value::uuid(thread.documentID)},
            [](const Row& row) { return std::optional(row.integer(0)); });
        if (!key) throw NotInLibraryError();
        connection.run("INSERT INTO margin_threads (id, document_key, created_at, body) VALUES "
                       "(?, ?, ?, ?)\n"
                       "ON CONFLICT (id) DO UPDATE SET body = excluded.body",
                       {Value::uuid(thread.id), Value::integer(*key),
                        Value::real(thread.createdAt.sinceReference), Value::text(body)});
        // This has to follow the insert: writeNote ends by updating the thread's row, and on a
        // first save there would be no row to mark yet.
        writeNote(connection, thread, *key);
    });
}

void removeMarginThread(LibraryDatabase& database, const QUuid& id) {
    SQLiteDatabase& connection = database.connection();
    connection.write(
        [&] { connection.run("DELETE FROM margin_threads WHERE id = ?", {Value::uuid(id)}); });
}

std::optional<MarginThread> marginThread(LibraryDatabase& database, const QUuid& id) {
    bool found = false;
    std::optional<MarginThread> thread;
    // The callback hands its result out through the captured variables and returns an empty
    // optional, so the query itself collects nothing. Only the first row counts, even when its
    // body does not decode.
    database.connection().query<bool>("SELECT body FROM margin_threads WHERE id = ?",
                                      {Value::uuid(id)}, [&](const Row& row) {
                                          if (!found) thread = decoded(row, 0);
                                          found = true;
                                          return std::optional<bool>();
                                      });
    return thread;
}

void settleThreadRanges(LibraryDatabase& database, const QUuid& document, const ReadingPlan& plan) {
    // Only the range is read and written back, not the whole thread: decoding and encoding
    // every body cost most of a settle.
    struct Anchored {
        QString id;
        WordRange range;
    };
    SQLiteDatabase& connection = database.connection();
    // The rows are gathered in full before the first update, so the table is not changed under a
    // running SELECT. json_valid filters out malformed bodies, on which json_extract would raise
    // an error and fail the whole query.
    const std::vector<Anchored> anchored = connection.query<Anchored>(
        "SELECT margin_threads.id, json_extract(body, '$.range') FROM margin_threads JOIN "
        "documents ON documents.key = margin_threads.document_key\n"
        "WHERE documents.id = ? AND json_valid(body)\n"
        "ORDER BY margin_threads.created_at, margin_threads.id",
        {Value::uuid(document)}, [](const Row& row) -> std::optional<Anchored> {
            if (row.isNull(1)) return std::nullopt; // the chat, anchored nowhere
            try {
                // A range that does not decode skips this thread alone; the others are still
                // settled.
                return Anchored{row.text(0).value_or(QString()),
                                JsonCoding::decode<WordRange>(JsonCoding::parse(row.utf8(1)))};
            } catch (const JsonDecodeError&) {
                return std::nullopt;
            }
        });
    for (const Anchored& thread : anchored) {
        const std::optional<WordRange> settled = thread.range.settled(plan);
        if (!settled || *settled == thread.range) continue;
        // The json() call makes SQLite take the bound text as a JSON value. Without it json_set
        // would store the range as a quoted string, which would no longer decode as a range.
        connection.run("UPDATE margin_threads SET body = json_set(body, '$.range', json(?)) "
                       "WHERE id = ?",
                       {Value::text(JsonCoding::compact(JsonCoding::encode(*settled))),
                        Value::text(thread.id)});
    }
}

// The old passage is deleted first, so saving the same thread again does not pile up passages. The
// thread's row must already exist, and the caller's transaction keeps passage, full-text row and
// state in step.
void writeNote(SQLiteDatabase& database, const MarginThread& thread, std::int64_t documentKey) {
    database.run("DELETE FROM passages WHERE thread_id = ?", {Value::uuid(thread.id)});
    const QString text = thread.noteText();
    // A thread without note text gets no passage but is still marked 1 below, so the backfill does
    // not pick it up again.
    if (!text.isEmpty()) {
        // The marks are computed from the same normalised string that goes into the index, which
        // is why it is kept in a local and moved away only in the last use.
        std::string stored = nfc(text).toStdString();
        database.run("INSERT INTO passages (document_key, block, heading, thread_id, text_marks) "
                     "VALUES (?, -1, ?, ?, ?)",
                     {Value::integer(documentKey),
                      thread.range ? Value::text(nfc(thread.range->quote)) : Value::null(),
                      Value::uuid(thread.id), Value::integer(textMarks(stored))});
        // The full-text row takes the rowid of the passage just inserted, which is what ties the
        // two together. Another insert placed between these statements would change
        // lastInsertRowId and break the link.
        database.run("INSERT INTO passages_fts (rowid, context, text) VALUES (?, ?, ?)",
                     {Value::integer(database.lastInsertRowId()),
                      Value::text(nfc(thread.noteContext())), Value::text(std::move(stored))});
    }
    database.run("UPDATE margin_threads SET passages_state = 1 WHERE id = ?",
                 {Value::uuid(thread.id)});
}

int backfillNotes(LibraryDatabase& database, int limit) {
    struct Waiting {
        QString id;
        std::int64_t documentKey;
        std::optional<MarginThread> thread;
    };
    SQLiteDatabase& connection = database.connection();
    // A negative limit is raised to 0, because SQLite reads a negative LIMIT as no limit at all.
    const std::vector<Waiting> waiting = connection.query<Waiting>(
        "SELECT id, document_key, body FROM margin_threads WHERE passages_state = 0 ORDER BY id "
        "LIMIT ?",
        {Value::integer(std::max(limit, 0))}, [](const Row& row) {
            return std::optional(
                Waiting{row.text(0).value_or(QString()), row.integer(1), decoded(row, 2)});
        });
    // With a transaction for each thread, a failure part way keeps the threads already indexed,
    // and the rest stay at state 0 for a later call.
    for (const Waiting& each : waiting)
        connection.write([&] {
            // A body that does not decode is marked failed, so that the backfill can end.
            if (each.thread)
                writeNote(connection, *each.thread, each.documentKey);
            else
                connection.run("UPDATE margin_threads SET passages_state = 2 WHERE id = ?",
                               {Value::text(each.id)});
        });
    // Threads marked failed are counted too, so 0 means nothing was waiting, provided limit is
    // positive. With 5 waiting and a limit of 2, successive calls return 2, 2, 1 and 0.
    return int(waiting.size());
}

int notes(LibraryDatabase& database, const std::vector<QUuid>& on) {
    std::vector<QString> ids;
    for (const QUuid& id : on)
        ids.push_back(JsonCoding::uuidText(id));
    int count = 0;
    database.connection().query<bool>("SELECT body FROM margin_threads", {}, [&](const Row& row) {
        if (row.isNull(0)) return std::optional<bool>();
        const QString body = row.text(0).value_or(QString());
        // Searching the raw text for the ids spares decoding the bodies that name none of them.
        // The match is case-sensitive, so it relies on bodies spelling ids as uuidText does.
        const bool mentions = std::any_of(ids.begin(), ids.end(), [&](const QString& id) {
            return body.contains(id, Qt::CaseSensitive);
        });
        if (!mentions) return std::optional<bool>();
        const std::optional<MarginThread> thread = decoded(row, 0);
        // A body that names several of the documents still counts once, and a thread that is not a
        // note does not count.
        if (thread && thread->isNote()) ++count;
        return std::optional<bool>();
    });
    return count;
}

ForgetCounts forgetCounts(LibraryDatabase& database, const MemoryForget::Scope& scope) {
    using Kind = MemoryForget::Scope::Kind;
    const std::vector<Document> pages = database.researchPages();
    if (scope.kind == Kind::idea) return {};

    // resting holds the pages that would go along; reach is the set whose highlights and notes are
    // counted. They differ only for a document scope, where reach also holds the document itself.
    QSet<QUuid> resting;
    QSet<QUuid> reach;
    std::optional<QString> location;
    if (scope.kind == Kind::document) {
        resting = restingOn(pages, {scope.id});
        reach = resting;
        reach.insert(scope.id);
    } else {
        for (const Document& page : pages)
            if (page.generated && page.generated->path && *page.generated->path == scope.location)
                resting.insert(page.id);
        // Pages generated from the folder come first, then the pages that rest on them, so the
        // second step needs the first one's full result.
        resting.unite(restingOn(pages, resting));
        reach = resting;
        location = scope.location;
    }

    ForgetCounts counts;
    for (const Highlight& highlight : database.highlights(std::nullopt)) {
        const std::vector<QUuid> touched = highlight.documents();
        const bool inReach = std::any_of(touched.begin(), touched.end(),
                                         [&](const QUuid& id) { return reach.contains(id); });
        // A highlight counts once, whether by document, by folder or by both. Only a source scope
        // sets location, so a document scope never counts by folder.
        if (inReach || (location && highlight.folderPath == location)) ++counts.ideas;
    }
    // Going through pages rather than the set keeps the result in the order of researchPages. The
    // document being forgotten is not listed among the pages taken along, even if restingOn
    // returns it.
    for (const Document& page : pages)
        if (resting.contains(page.id) && !(scope.kind == Kind::document && page.id == scope.id))
            counts.pages.push_back(page.id);
    counts.notes = notes(database, std::vector<QUuid>(reach.begin(), reach.end()));
    return counts;
}

} // namespace lumera
