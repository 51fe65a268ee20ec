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
    QHash<std::int64_t, PassageHit> hits;
    for (std::size_t from = 0; from < kept.size(); from += idsPerRead) {
        const std::size_t to = std::min(kept.size(), from + idsPerRead);
        std::vector<Value> ids;
        // A text the ranking kept is not read again; a long one is read on its own.
        std::string text;
        for (std::size_t index = from; index < to; ++index) {
            if (!kept[index]->isLong && !texts.contains(kept[index]->id)) continue;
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
    for (const PassageCandidates::Candidate* candidate : kept) {
        const auto text = texts.constFind(candidate->id);
        if (!candidate->isLong && text == texts.cend()) continue;
        auto hit = hits.find(candidate->id);
        if (hit == hits.end()) continue;
        if (text != texts.cend()) {
            hit->text = *text;
        } else if (std::optional<QString> text = longTextOf(database, candidate->id)) {
            hit->text = std::move(*text);
        } else {
            hit->text = database
                            .first<QString>("SELECT c1 FROM passages_fts_content WHERE id = ?",
                                            {Value::integer(candidate->id)},
                                            [](const Row& row) { return row.text(0); })
                            .value_or(QString());
        }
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
