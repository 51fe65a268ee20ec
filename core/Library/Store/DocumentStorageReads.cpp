// Reading documents back: whole entries, the library list and the library search.
#include "Library/Store/LibraryDatabase.h"
#include "Library/Search/LibrarySearch.h"

namespace lumera {

namespace {

using Value = SQLiteDatabase::Value;
using Row = SQLiteDatabase::Row;

constexpr const char* summaryColumns =
    "SELECT key, id, title, source_kind, source_app, source_url, created_at, word_count, "
    "token_count, position, words_read,\n"
    "last_opened_at, finished_at, has_section_plan, blocks_hash,\n"
    "imported_at, saved_at, opened_at, skimmed_at, read_at, last_at, partial,\n"
    "(SELECT count(*) FROM passages WHERE passages.document_key = documents.key AND "
    "passages.thread_id IS NOT NULL) FROM documents LEFT JOIN read_documents ON "
    "read_documents.document_key = documents.key ";

const std::string summariesQuery =
    std::string(summaryColumns) + "ORDER BY coalesce(last_opened_at, created_at) DESC, id";
const std::string summaryQuery = std::string(summaryColumns) + "WHERE key = ?";

const std::string byBlocksHash = "SELECT id FROM documents WHERE blocks_hash = ? ORDER BY "
                                 "coalesce(last_opened_at, created_at) DESC, id LIMIT 1";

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

struct StoredBody {
    std::int64_t encoding = 0;
    std::optional<QByteArray> data;
};

} // namespace

std::optional<LibraryEntry> LibraryDatabase::entry(const QUuid& id) {
    return connection_->read([&] { return readEntry(id); });
}

std::optional<LibraryEntry> LibraryDatabase::readEntry(const QUuid& id) {
    SQLiteDatabase& database = *connection_;
    auto stored = database.first<StoredEntry>(
        "SELECT key, revision, position, last_opened_at, finished_at, words_read, blocks_hash "
        "FROM documents WHERE id = ?",
        {Value::uuid(id)}, [](const Row& row) {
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
    if (!document || document->id != id) {
        known_.remove(id);
        throw LibraryStoreError::unreadableDocument(id);
    }
    const QByteArray digest = DocumentBody::digestOf(json);
    std::optional<BlockCounts> counts;
    auto previous = known_.constFind(id);
    if (previous != known_.cend() && previous->document == digest) counts = previous->counts;
    known_.insert(id, Known{stored->revision, digest, stored->position,
                            stored->finishedAt.has_value(), stored->wordsRead, std::move(counts)});
    return LibraryEntry{std::move(*document), stored->position, stored->lastOpenedAt,
                        stored->finishedAt};
}

std::optional<LibraryEntry> LibraryDatabase::entry(const QString& blocksHash) {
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

std::vector<LibrarySummary> LibraryDatabase::summaries() {
    const auto summaryOfRow = [](const Row& row) { return summary(row); };
    return connection_->read(
        [&] { return connection_->query<LibrarySummary>(summariesQuery, {}, summaryOfRow); });
}

std::optional<LibrarySummary> LibraryDatabase::summary(const QUuid& id) {
    const auto summaryOfRow = [](const Row& row) { return summary(row); };
    return connection_->read([&]() -> std::optional<LibrarySummary> {
        std::optional<StoredRow> stored = row(id);
        if (!stored) return std::nullopt;
        return connection_->first<LibrarySummary>(summaryQuery, {Value::integer(stored->key)},
                                                  summaryOfRow);
    });
}

std::optional<LibrarySummary> LibraryDatabase::summary(const Row& row) {
    std::optional<QUuid> id = row.uuid(1);
    if (!id) return std::nullopt;
    LibrarySummary summary;
    summary.id = *id;
    summary.title = row.text(2).value_or(QString());
    const QByteArray kind = row.text(3).value_or(QString()).toUtf8();
    summary.source.kind = Source::kindFromString(std::string_view(kind.constData(), kind.size()))
                              .value_or(Source::Kind::paste);
    summary.source.app = row.text(4);
    if (std::optional<QString> url = row.text(5)) {
        QUrl parsed(*url, QUrl::StrictMode);
        if (parsed.isValid() && !parsed.isEmpty()) summary.source.url = parsed;
    }
    summary.createdAt = row.date(6).value_or(Date{});
    summary.wordCount = int(row.integer(7));
    summary.tokenCount = int(row.integer(8));
    summary.position = int(row.integer(9));
    summary.wordsRead = int(row.integer(10));
    summary.lastOpenedAt = row.date(11);
    summary.finishedAt = row.date(12);
    summary.hasSectionPlan = row.flag(13);
    summary.blocksHash = row.text(14).value_or(QString());
    summary.read = DocumentRead{row.date(15), row.date(16), row.date(17),
                                row.date(18), row.date(19), row.date(20)};
    if (row.flag(21)) summary.source.partial = true;
    summary.notes = int(row.integer(22));
    return summary;
}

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
