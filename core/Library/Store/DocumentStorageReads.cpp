// Reading documents back: whole entries, the library list and the library search.
#include "Library/Search/LibrarySearch.h"
#include "Library/Store/LibraryDatabase.h"
#include "Library/Store/StoredSource.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace lumera {

namespace {

using Value = SQLiteDatabase::Value;
using Row = SQLiteDatabase::Row;

// Both summary queries begin with this list, and summary(row) reads it by position, from key at 0
// to partial at 21. It ends on a comma because each query adds one column of its own at 22, so a
// column put in here moves every later index, that one included.
constexpr const char* summaryColumns =
    "SELECT key, id, title, source_kind, source_app, source_url, created_at, word_count, "
    "token_count, position, words_read,\n"
    "last_opened_at, finished_at, has_section_plan, blocks_hash,\n"
    "imported_at, saved_at, opened_at, skimmed_at, read_at, last_at, partial,\n";

// Column 22 is the number of noted passages here, but the listing time in the query below. That is
// why summary(row) leaves it alone and each caller reads it for itself.
const std::string summaryQuery =
    std::string(summaryColumns) +
    "(SELECT count(*) FROM passages WHERE passages.document_key = documents.key AND "
    "passages.thread_id IS NOT NULL) FROM documents LEFT JOIN read_documents ON "
    "read_documents.document_key = documents.key WHERE key = ?";

// The whole list in key order with the value it is listed by; sorting wide rows took SQLite
// longer than reading them.
const std::string summariesQuery =
    std::string(summaryColumns) +
    "coalesce(last_opened_at, created_at) FROM documents LEFT JOIN read_documents ON "
    "read_documents.document_key = documents.key ORDER BY key";

// Counted once for every document, in key order, over the index of noted passages alone.
constexpr const char* noteCountsQuery =
    "SELECT document_key, count(*) FROM passages WHERE thread_id IS NOT NULL "
    "GROUP BY document_key ORDER BY document_key";

// Several documents can share a blocks hash. The one opened last wins, a never opened one counting
// by its creation, and the lower id settles a tie, so the same rows give the same answer each
// time.
const std::string byBlocksHash = "SELECT id FROM documents WHERE blocks_hash = ? ORDER BY "
                                 "coalesce(last_opened_at, created_at) DESC, id LIMIT 1";

// Serves the queries that select an id as their first column: the two lookups by hash and the
// search.
std::optional<QUuid> uuidColumn(const Row& row) {
    return row.uuid(0);
}

struct StoredEntry {
    std::int64_t key = 0;
    std::int64_t revision = 0;
    int position = 0;
    std::optional<Date> lastOpenedAt;
    std::optional<Date> finishedAt;
    int wordsRead = 0;
    QString blocksHash;
};

// The data is optional so that a null column stays distinct from an empty one when it reaches
// DocumentBody::read.
struct StoredBody {
    std::int64_t encoding = 0;
    std::optional<QByteArray> data;
};

// What the list is ordered by: the latest of opening and creation first, then the id's text.
struct ListedOrder {
    double recent = 0;
    std::array<char, 36> id{}; // a listed row's id is always a UUID's 36 characters
    // Where the row stood in key order as it was read; placeInOrder uses it to find the row again
    // after sorting.
    std::size_t index = 0;

    bool operator<(const ListedOrder& other) const {
        // The comparison is reversed to put later times first: 200 comes before 100. Equal times
        // fall through to the bytes of the id, which keeps the order strict and repeatable.
        if (recent != other.recent) return recent > other.recent;
        return std::memcmp(id.data(), other.id.data(), id.size()) < 0;
    }
};

// Moves each row to its place by following the cycles of the order, so that the list is
// never held twice.
void placeInOrder(std::vector<LibrarySummary>& rows, const std::vector<ListedOrder>& order) {
    // Every place is filled once. With rows A, B, C and order indexes 2, 0, 1, the walk from 0
    // lifts A out, moves C to 0 and B to 2, then sets A down at 1, giving C, A, B. The indexes
    // must be a permutation of the rows, or a cycle would not come back to its start.
    std::vector<bool> placed(rows.size(), false);
    for (std::size_t start = 0; start < rows.size(); ++start) {
        if (placed[start]) continue;
        // rows[i] takes the row that order[i] names, along the cycle through `start`.
        LibrarySummary held = std::move(rows[start]);
        std::size_t at = start;
        while (true) {
            placed[at] = true;
            const std::size_t from = order[at].index;
            // The row wanted here is the one lifted out at the start, already moved from, so it
            // comes from `held` after the loop. A row already in its place stops here at once and
            // is simply put back.
            if (from == start) break;
            rows[at] = std::move(rows[from]);
            at = from;
        }
        rows[at] = std::move(held);
    }
}

// Room for the whole list at once: growing it moved every row again and again.
std::size_t documentCount(SQLiteDatabase& database) {
    const auto count =
        database.first<std::int64_t>("SELECT count(*) FROM documents", {},
                                     [](const Row& row) { return std::optional(row.integer(0)); });
    // Only a size to reserve, so a missing count becomes 0 instead of an error.
    return std::size_t(std::max<std::int64_t>(count.value_or(0), 0));
}

struct NoteCount {
    std::int64_t key = 0;
    int notes = 0;
};

} // namespace

std::optional<LibraryEntry> LibraryDatabase::entry(const QUuid& id) {
    return connection_->read([&] { return readEntry(id); });
}

// Opens no read of its own: entry() calls it inside a read and fillFullTextAgain() inside a write.
// No row for the id gives nullopt, while a row whose body cannot be turned into its document
// throws.
std::optional<LibraryEntry> LibraryDatabase::readEntry(const QUuid& id) {
    SQLiteDatabase& database = *connection_;
    auto stored = database.first<StoredEntry>(
        "SELECT key, revision, position, last_opened_at, finished_at, words_read, blocks_hash "
        "FROM documents WHERE id = ?",
        {Value::uuid(id)}, [](const Row& row) {
            // The fields are filled by position, so the SELECT above and StoredEntry must keep the
            // same order.
            return std::optional(StoredEntry{row.integer(0), row.integer(1), int(row.integer(2)),
                                             row.date(3), row.date(4), int(row.integer(5)),
                                             row.text(6).value_or(QString())});
        });
    if (!stored) return std::nullopt;
    auto body = database.first<StoredBody>(
        "SELECT encoding, data FROM document_bodies WHERE document_key = ?",
        {Value::integer(stored->key)}, [](const Row& row) {
            return std::optional(StoredBody{
                row.integer(0), row.isNull(1) ? std::nullopt : std::optional(row.data(1))});
        });
    QByteArray json;
    std::optional<Document> document;
    if (body) document = DocumentBody::read(body->encoding, body->data, stored->blocksHash, &json);
    // A missing body, an unreadable one and one that holds another document's id all end the same
    // way. What was known of the document is dropped first, so nothing later relies on it.
    if (!document || document->id != id) {
        known_.remove(id);
        throw LibraryStoreError::unreadableDocument(id);
    }
    const QByteArray digest = DocumentBody::digestOf(json);
    // The block counts belong to one exact text. They are carried over only when the digest of the
    // JSON just read equals the remembered one; otherwise they are left empty. Revision, position
    // and the rest are replaced either way.
    std::optional<BlockCounts> counts;
    auto previous = known_.constFind(id);
    if (previous != known_.cend() && previous->document == digest) counts = previous->counts;
    known_.insert(id, Known{stored->revision, digest, stored->position,
                            stored->finishedAt.has_value(), stored->wordsRead, std::move(counts)});
    return LibraryEntry{std::move(*document), stored->position, stored->lastOpenedAt,
                        stored->finishedAt};
}

std::optional<LibraryEntry> LibraryDatabase::entry(const QString& blocksHash) {
    // The id is looked up and its entry read within one read, so both steps belong together.
    return connection_->read([&]() -> std::optional<LibraryEntry> {
        std::optional<QUuid> id =
            connection_->first<QUuid>(byBlocksHash, {Value::text(blocksHash)}, uuidColumn);
        if (!id) return std::nullopt;
        return readEntry(*id);
    });
}

std::optional<QUuid> LibraryDatabase::documentID(const QString& blocksHash) {
    return connection_->first<QUuid>(byBlocksHash, {Value::text(blocksHash)}, uuidColumn);
}

// Joins two results that are both in key order in a single pass, instead of counting notes per
// document. The rows are collected in key order, and only the small ListedOrder records are sorted
// before the summaries are moved into place.
std::vector<LibrarySummary> LibraryDatabase::summaries() {
    SQLiteDatabase& database = *connection_;
    return database.read([&] {
        const auto counted = database.query<NoteCount>(
            noteCountsQuery, {}, [](const Row& row) -> std::optional<NoteCount> {
                return NoteCount{row.integer(0), int(row.integer(1))};
            });
        auto nextCount = counted.begin();
        const std::size_t rows = documentCount(database);
        std::vector<LibrarySummary> listed;
        std::vector<ListedOrder> order;
        listed.reserve(rows);
        order.reserve(rows);
        database.query<bool>(summariesQuery, {}, [&](const Row& row) -> std::optional<bool> {
            std::optional<LibrarySummary> made = summary(row);
            // Skipped before anything is appended, so `listed` and `order` stay the same length
            // and the indexes keep matching.
            if (!made) return std::nullopt;
            const std::int64_t key = row.integer(0);
            // Steps past counts whose key has gone by. With counts for keys 3 and 7 and documents
            // 1, 3, 5 and 7, documents 1 and 5 match nothing and keep their default. This works
            // only while both queries are ordered by key.
            while (nextCount != counted.end() && nextCount->key < key)
                ++nextCount;
            if (nextCount != counted.end() && nextCount->key == key) made->notes = nextCount->notes;
            // The size is taken before the push below, so it is the index this summary is about to
            // get.
            ListedOrder place{row.real(22), {}, listed.size()};
            const std::string_view id = row.utf8(1);
            std::copy(id.begin(), id.end(), place.id.begin());
            order.push_back(place);
            listed.push_back(std::move(*made));
            // The callback has already stored the row itself, so it hands nothing to the query's
            // own result.
            return std::nullopt;
        });
        std::sort(order.begin(), order.end());
        placeInOrder(listed, order);
        return listed;
    });
}

std::optional<LibrarySummary> LibraryDatabase::summary(const QUuid& id) {
    const auto summaryWithNotes = [](const Row& row) {
        std::optional<LibrarySummary> made = summary(row);
        if (made) made->notes = int(row.integer(22));
        return made;
    };
    return connection_->read([&]() -> std::optional<LibrarySummary> {
        // The summary query selects by key, so the id is turned into its key first; an unknown id
        // ends here.
        std::optional<StoredRow> stored = row(id);
        if (!stored) return std::nullopt;
        return connection_->first<LibrarySummary>(summaryQuery, {Value::integer(stored->key)},
                                                  summaryWithNotes);
    });
}

// Fills all but the notes, which the callers add. A row without a readable id gives no summary; a
// missing title or hash becomes an empty string and a missing creation date a default Date.
std::optional<LibrarySummary> LibraryDatabase::summary(const Row& row) {
    std::optional<QUuid> id = row.uuid(1);
    if (!id) return std::nullopt;
    LibrarySummary summary;
    summary.id = *id;
    summary.title = row.text(2).value_or(QString());
    summary.source = storedSource(row, 3);
    summary.createdAt = row.date(6).value_or(Date{});
    summary.wordCount = int(row.integer(7));
    summary.tokenCount = int(row.integer(8));
    summary.position = int(row.integer(9));
    summary.wordsRead = int(row.integer(10));
    summary.lastOpenedAt = row.date(11);
    summary.finishedAt = row.date(12);
    summary.hasSectionPlan = row.flag(13);
    summary.blocksHash = row.text(14).value_or(QString());
    // Columns 15 to 21 come from the LEFT JOIN and are null for a document with no row in
    // read_documents.
    summary.read = DocumentRead{row.date(15), row.date(16), row.date(17),
                                row.date(18), row.date(19), row.date(20)};
    // Only ever switches the mark on, so a value storedSource has set is not cleared.
    if (row.flag(21)) summary.source.partial = true;
    return summary;
}

// Matches in the title weigh ten times those in the body. SQLite's bm25 gives better matches lower
// numbers, hence the ascending order. No limit is passed as -1, which SQLite takes as unlimited,
// while a negative limit becomes 0 and finds nothing.
std::vector<QUuid> LibraryDatabase::search(const QString& text, std::optional<int> limit) {
    std::optional<QString> query = LibrarySearch::ftsQuery(text);
    if (!query) return {};
    // The matches are ranked and cut on the index alone; only the rows kept are looked up.
    return connection_->query<QUuid>(
        "SELECT documents.id FROM (SELECT rowid AS key, bm25(documents_fts, 10.0, 1.0) AS rank "
        "FROM documents_fts WHERE documents_fts MATCH ? ORDER BY rank LIMIT ?) AS found\n"
        "CROSS JOIN documents ON documents.key = found.key ORDER BY found.rank, documents.id",
        {Value::text(*query), Value::integer(limit ? std::max(*limit, 0) : -1)}, uuidColumn);
}

} // namespace lumera
