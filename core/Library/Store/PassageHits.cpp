// Passage hits as the search gives them, read whole by id: the kept candidates of a ranking
// and the passages around a block.
#include "Library/Store/PassageHits.h"
#include "Library/Store/StoredSource.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sqlite3.h>
#include <string>

namespace lumera {

namespace {

using Value = SQLiteDatabase::Value;
using Row = SQLiteDatabase::Row;

// Candidates and kept hits read their text from the index's own table of stored text by row
// id: through the index itself every look-up starts a query of its own, which cost more than
// the ranking's other reads together.
constexpr const char* storedText = "passage_text.c1";
// Kept hits are read back by id in batches of at most this many bound values.
constexpr std::size_t idsPerRead = 500;

// A whole hit's columns, its text read by `text`.
std::string hitColumns(const char* text) {
    return std::string("SELECT passages.id, documents.id, documents.title, passages.block, "
                       "passages.heading, ") +
           text +
           ", documents.created_at,\n"
           "    documents.source_kind, documents.source_app, documents.source_url, imported_at, "
           "saved_at, opened_at, skimmed_at, read_at, last_at, passages.thread_id";
}

std::optional<PassageHit> hitOfRow(const Row& row) {
    std::optional<QUuid> document = row.uuid(1);
    if (!document) return std::nullopt;
    PassageHit hit;
    hit.id = row.integer(0);
    hit.documentID = *document;
    hit.title = row.text(2).value_or(QString());
    hit.block = int(row.integer(3));
    hit.heading = row.text(4);
    hit.text = row.text(5).value_or(QString());
    hit.createdAt = row.date(6).value_or(Date{});
    hit.source = storedSource(row, 7);
    hit.read = DocumentRead{row.date(10), row.date(11), row.date(12),
                            row.date(13), row.date(14), row.date(15)};
    hit.noteThread = row.uuid(16);
    return hit;
}

// A text longer than this is read into a buffer of its own; a shorter one into the buffer kept
// for the next.
constexpr int keptBufferMost = 1 << 20;

// A long text read straight from its row, as the whole hit reads it, or none where it cannot be:
// SQLite's own copy of a text of hundreds of thousands of characters came in fresh pages each
// time, and touching them cost as much as the copy.
std::optional<QString> longTextOf(SQLiteDatabase& database, std::int64_t id) {
    sqlite3_blob* blob = nullptr;
    const int opened =
        sqlite3_blob_open(database.handle(), "main", "passages_fts_content", "c1", id, 0, &blob);
    if (opened != SQLITE_OK) {
        sqlite3_blob_close(blob);
        return std::nullopt;
    }
    const int size = sqlite3_blob_bytes(blob);
    thread_local QByteArray kept;
    QByteArray own;
    QByteArray& buffer = size <= keptBufferMost ? kept : own;
    buffer.resize(size);
    const int read = sqlite3_blob_read(blob, buffer.data(), size, 0);
    sqlite3_blob_close(blob);
    if (read != SQLITE_OK) return std::nullopt;
    // fromUtf8 replaces invalid sequences with U+FFFD, as a row's text does.
    return QString::fromUtf8(buffer.constData(), size);
}

} // namespace

QHash<std::int64_t, PassageHit>
PassageHits::keptHitsOf(SQLiteDatabase& database,
                        const std::vector<const PassageCandidates::Candidate*>& kept,
                        const QHash<std::int64_t, QString>& texts) {
    // A long text the ranking did not keep is read straight from its row; one that cannot be
    // read so comes with its hit's row, as a short one does.
    QHash<std::int64_t, QString> longTexts;
    for (const PassageCandidates::Candidate* candidate : kept)
        if (candidate->isLong && !texts.contains(candidate->id))
            if (std::optional<QString> text = longTextOf(database, candidate->id))
                longTexts.insert(candidate->id, std::move(*text));
    const auto readApart = [&](std::int64_t id) {
        return texts.contains(id) || longTexts.contains(id);
    };

    QHash<std::int64_t, PassageHit> hits;
    for (std::size_t from = 0; from < kept.size(); from += idsPerRead) {
        const std::size_t to = std::min(kept.size(), from + idsPerRead);
        std::vector<Value> ids;
        std::string text;
        for (std::size_t index = from; index < to; ++index) {
            if (!readApart(kept[index]->id)) continue;
            text += text.empty() ? "CASE WHEN passages.id IN (?" : ", ?";
            ids.push_back(Value::integer(kept[index]->id));
        }
        text = text.empty() ? std::string(storedText)
                            : text + ") THEN NULL ELSE " + storedText + " END";
        std::string sql = hitColumns(text.c_str());
        sql += "\nFROM passages\n"
               "JOIN passages_fts_content AS passage_text ON passage_text.id = passages.id\n"
               "JOIN documents ON documents.key = passages.document_key\n"
               "LEFT JOIN read_documents ON read_documents.document_key = documents.key\n"
               "WHERE passages.id IN (";
        for (std::size_t index = from; index < to; ++index) {
            ids.push_back(Value::integer(kept[index]->id));
            sql += index == from ? "?" : ", ?";
        }
        sql += ')';
        database.query<int>(sql, ids, [&](const Row& row) -> std::optional<int> {
            if (std::optional<PassageHit> hit = hitOfRow(row)) {
                const std::int64_t id = hit->id;
                hits.insert(id, std::move(*hit));
            }
            return std::nullopt;
        });
    }
    for (auto hit = hits.begin(); hit != hits.end(); ++hit) {
        if (const auto text = texts.constFind(hit.key()); text != texts.cend())
            hit->text = *text;
        else if (const auto text = longTexts.find(hit.key()); text != longTexts.end())
            hit->text = std::move(*text);
    }
    return hits;
}

std::vector<PassageHit> LibraryDatabase::passages(const QUuid& document, int block, int reach) {
    SQLiteDatabase& database = *connection_;
    const std::string sql =
        hitColumns("passages_fts.text") +
        "\nFROM passages\nJOIN passages_fts ON passages_fts.rowid = passages.id\n"
        "JOIN documents ON documents.key = passages.document_key\n"
        "LEFT JOIN read_documents ON read_documents.document_key = "
        "documents.key\nWHERE documents.id = ? AND passages.block BETWEEN ? "
        "AND ? AND passages.thread_id IS NULL";
    std::vector<PassageHit> hits = database.read([&] {
        return database.query<PassageHit>(sql,
                                          {Value::uuid(document),
                                           Value::integer(std::int64_t(block) - reach),
                                           Value::integer(std::int64_t(block) + reach)},
                                          hitOfRow);
    });
    std::stable_sort(hits.begin(), hits.end(), [block](const PassageHit& a, const PassageHit& b) {
        const int nearA = std::abs(a.block - block);
        const int nearB = std::abs(b.block - block);
        return nearA != nearB ? nearA < nearB : a.block < b.block;
    });
    return hits;
}

} // namespace lumera
