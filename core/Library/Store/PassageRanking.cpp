// Passage ranking: SQLite's BM25 rank over the passage index, mixed with how much of the query
// each passage, its section and its document hold, at most five passages per document.
#include "Library/Search/PassageHeldTerms.h"
#include "Library/Search/PassageMatcher.h"
#include "Library/Store/LibraryDatabase.h"
#include "Library/Store/PassageCandidates.h"
#include "Library/Store/PassageHits.h"
#include "Reading/PassageSearch.h"
#include "Reading/PorterStemmer.h"
#include "Reading/TextFolding.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace lumera {

namespace {

using Value = SQLiteDatabase::Value;
using Row = SQLiteDatabase::Row;
using PassageCandidates::Candidate;
using PassageCandidates::CandidateReader;
using PassageCandidates::CandidateRow;
using PassageCandidates::indexTellsItems;
using PassageCandidates::itemsExpression;
using PassageCandidates::itemsOf;
using PassageCandidates::Needs;
using PassageCandidates::needsOf;
using PassageCandidates::perDocument;
using PassageCandidates::rowsAbove;
using PassageCandidates::scored;
using PassageCandidates::startsOf;
using PassageCandidates::weigh;
using PassageHits::keptHitsOf;

// Only the first items of a query cost a counting query; later ones weigh 1.
constexpr std::size_t weighedItems = 32;
constexpr double commonWeight = 0.4;
// SQLite is asked for this many candidate rows per hit returned.
constexpr int rowsPerHit = 25;
// Room made for candidates, their sections and documents up front; a larger limit grows them.
constexpr std::size_t reservedCandidates = 4096;

// The candidates carry only what ranking reads; the kept ones are read again as whole hits.
constexpr const char* candidateColumns =
    "SELECT passages.id, documents.key, documents.id, documents.title, passages.heading, ";
constexpr int rankColumn = 6;
// What the index places in each candidate's text, as held_terms gives it; NULL when unranked.
constexpr int heldColumn = 7;
// How many rows the expression matches in all, where that is its phrase's count; else NULL.
constexpr int matchesColumn = 8;
// 1 where the text is longer than `longText` words and left unread, its column NULL.
constexpr int deferredColumn = 9;
// The passage's text marks, which tell without its text whether the index's words are the
// matcher's; NULL where the passage was written without them.
constexpr int marksColumn = 10;
// A text of more words than this is read only where the ranking could need what it holds: a
// long text ranks low, and reading one (a test log of nine million characters) cost more than
// all the other candidates together.
constexpr int longText = 1000;
constexpr const char* bm25 = "bm25(passages_fts, 0.4, 1.0)";

// An FTS5 expression that SQLite refuses to parse. The query text quotes every term, so this
// only comes from a hand-made expression; it finds nothing rather than failing the search.
bool isRejectedExpression(const LibraryStoreError& error) {
    if ((error.sqliteCode() & 0xFF) != 1) return false;
    const auto* sqlite = std::get_if<LibraryStoreError::Sqlite>(&error.which());
    return sqlite && (sqlite->message.startsWith(QLatin1String("fts5:")) ||
                      sqlite->message.startsWith(QLatin1String("no such column")) ||
                      sqlite->message.startsWith(QLatin1String("unterminated string")) ||
                      sqlite->message.startsWith(QLatin1String("unknown special query")));
}

// Whether the expression is the query's one phrase while the query holds words beside it: the
// rows it matches are then the rows that hold the phrase, whose count the weights need.
bool countsItsPhrase(const PassageSearch::Query& query) {
    return query.phrases.size() == 1 && !query.terms.empty() &&
           query.fts == PassageSearch::ftsString(query.phrases.front());
}

std::optional<std::string_view> optionalUtf8(const Row& row, int column) {
    if (row.isNull(column)) return std::nullopt;
    return row.utf8(column);
}

// A row of the statement of candidates, its document told to `reader` already.
CandidateRow candidateRowOf(const Row& row, CandidateReader& reader) {
    CandidateRow made;
    made.id = row.integer(0);
    made.documentKey = row.integer(1);
    made.section = reader.sectionOf(made.documentKey, optionalUtf8(row, 4));
    made.text = row.utf8(5);
    made.rank = row.real(rankColumn);
    if (!row.isNull(heldColumn)) made.held = row.integer(heldColumn);
    if (!row.isNull(marksColumn)) made.marks = row.integer(marksColumn);
    made.deferred = row.integer(deferredColumn) != 0;
    return made;
}

// The conditions of the search and their values, in binding order.
struct Conditions {
    QStringList texts;
    std::vector<Value> values;
};

// `keyed` writes the read scope as a set of document keys, which a match can be tested against
// before its document's rows are read; a document has at most one reading record, so the two
// forms keep the same rows.
Conditions conditionsOf(const PassageSearch::Query& query, PassageSearch::Scope scope, bool keyed) {
    Conditions made;
    if (!query.fts.isEmpty()) {
        made.texts.append("passages_fts MATCH ?");
        made.values.push_back(Value::text(query.fts));
    }
    if (scope == PassageSearch::Scope::read)
        made.texts.append(keyed ? "passages.document_key IN (SELECT document_key FROM "
                                  "read_documents WHERE read_at IS NOT NULL OR skimmed_at IS "
                                  "NOT NULL)"
                                : "(read_at IS NOT NULL OR skimmed_at IS NOT NULL)");
    if (query.interval) {
        QStringList pieces;
        for (const char* column : {"opened_at", "skimmed_at", "read_at", "last_at"})
            pieces.append(QString::fromLatin1(column) + " BETWEEN ? AND ?");
        made.texts.append("((" + pieces.join(" OR ") +
                          ") OR (opened_at IS NULL AND documents.created_at BETWEEN ? AND ?))");
        for (int times = 0; times < 5; ++times) {
            made.values.push_back(Value::real(query.interval->start.sinceReference));
            made.values.push_back(Value::real(query.interval->end.sinceReference));
        }
    }
    return made;
}

// Whether any document has been read or skimmed, which the read scope holds.
bool anythingRead(SQLiteDatabase& database) {
    return database
        .first<bool>("SELECT EXISTS (SELECT 1 FROM read_documents WHERE read_at IS NOT NULL OR "
                     "skimmed_at IS NOT NULL)",
                     {}, [](const Row& row) { return std::optional(row.integer(0) != 0); })
        .value_or(true);
}

// An item as the expression of its own count: a term a prefix where the query writes it so.
QString writtenItem(const PassageSearch::Query& query, std::size_t index) {
    const std::vector<QString> items = itemsOf(query);
    QString written = PassageSearch::ftsString(items[index]);
    if (index < query.terms.size() && PassageSearch::isPrefix(PassageSearch::bare(items[index])))
        written += QLatin1Char('*');
    return written;
}

// Whether the match is the search's only condition.
bool matchesAlone(const PassageSearch::Query& query, PassageSearch::Scope scope) {
    return !query.fts.isEmpty() && scope != PassageSearch::Scope::read && !query.interval;
}

// Where the expression is the query's terms, each its own phrase, any of them, the matches are
// every passage holding any term, so they count each term's passages too.
bool countsItsTerms(const PassageSearch::Query& query) {
    return query.phrases.empty() && !query.terms.empty() &&
           query.terms.size() <= std::size_t(heldTermsMostPhrases) &&
           query.fts == PassageSearch::termsExpression(query.terms);
}

// Every match of the expression with its rank, what the index places in its text and anywhere
// in its row, and whether its text is long: one call of the index's functions, which cost a
// good part of the reading where each was called apart for thousands of matches.
std::string matchesStatement() {
    return std::string("SELECT rowid, ") + bm25 + ", passage_places(passages_fts, " +
           std::to_string(longText) + ") FROM passages_fts WHERE passages_fts MATCH ?";
}

// What the ranking reads of the passages whose row ids are the JSON array ?1, in its order (their
// documents are read apart, once each): id, document key, heading, text and marks, their texts
// in column 3 where every text is matched: then the bytes ?2 hold a letter for each, "l" where
// its text is long and left unread until the ranking needs it (bytes, so that each is found by
// its place without counting characters from the start). Where the index tells what a
// text holds, its marks tell which texts are read after all, in a statement of their own: most
// are not, and weighing each row's marks in the statement cost as much as reading the row.
std::string lookupStatement(bool everyTextMatched) {
    return std::string("SELECT passages.id, passages.document_key, passages.heading, ") +
           (everyTextMatched ? "CASE WHEN substr(?2, wanted.key + 1, 1) = x'73' THEN (SELECT c1 FROM "
                               "passages_fts_content WHERE id = passages.id) END"
                             : "NULL") +
           ", passages.text_marks\nFROM json_each(?1) AS wanted\n"
           "CROSS JOIN passages ON passages.id = wanted.value";
}

// The ids and titles of the documents whose keys are the JSON array ?1: a third of a common
// question's candidates are further passages of a document already read, whose row a join
// looked up again for each.
constexpr const char* documentsStatement =
    "SELECT documents.key, documents.id, documents.title FROM json_each(?1) AS wanted\n"
    "CROSS JOIN documents ON documents.key = wanted.value";

// The texts of the passages whose row ids are the JSON array ?1, in its order.
constexpr const char* textsStatement =
    "SELECT passages_fts_content.id, c1 FROM json_each(?1) AS wanted\n"
    "CROSS JOIN passages_fts_content ON passages_fts_content.id = wanted.value";

// A JSON array of ids.
std::string idsArray(const std::vector<std::int64_t>& ids) {
    std::string made = "[";
    for (std::int64_t id : ids) {
        if (made.size() > 1) made += ',';
        made += std::to_string(id);
    }
    return made + ']';
}

// Terms beside phrases: which of them each text holds, told by the index; none where the query's
// own expression tells that already, or where SQLite refuses the expression. The rows each term
// matches in all, which its weight needs, are counted by the same statement and go into `known`
// (unless no row holds a term beside the phrases: then termWeights counts them).
std::optional<QHash<std::int64_t, std::int64_t>>
itemsHeldByIndex(SQLiteDatabase& database, const PassageSearch::Query& query,
                 LibraryDatabase::TermCounts& known) {
    const QString expression = itemsExpression(query);
    if (expression.isEmpty()) return std::nullopt;
    const std::size_t counted = std::min(query.terms.size(), weighedItems);
    try {
        QHash<std::int64_t, std::int64_t> told;
        database.each("SELECT rowid, held_terms(passages_fts), phrase_rows(passages_fts, ?2) FROM "
                      "passages_fts WHERE passages_fts MATCH ?1",
                      {Value::text(expression), Value::integer(std::int64_t(counted))},
                      [&](const Row& row) {
                          told.insert(row.integer(0), row.integer(1));
                          if (row.isNull(2)) return true;
                          const QByteArray rows = row.data(2);
                          if (std::size_t(rows.size()) != counted * sizeof(std::int64_t))
                              return true;
                          for (std::size_t index = 0; index < counted; ++index) {
                              std::int64_t matching = 0;
                              std::memcpy(&matching, rows.constData() + index * sizeof matching,
                                          sizeof matching);
                              known.matching.insert(writtenItem(query, index), double(matching));
                          }
                          return true;
                      });
        return told;
    } catch (const LibraryStoreError& error) {
        if (!isRejectedExpression(error)) throw;
    }
    return std::nullopt;
}

// A match as the index gives it: its row id, its rank, what the index places in its text (none
// where the index cannot tell) and whether its text is long.
struct Match {
    std::int64_t id;
    double rank;
    std::optional<std::int64_t> held;
    bool isLong;
};

// Every match of the query's expression, in the index's order; where the matches count the
// query's terms, each term's count goes into `known`.
std::vector<Match> readMatches(SQLiteDatabase& database, const PassageSearch::Query& query,
                               LibraryDatabase::TermCounts& known) {
    std::vector<Match> matches;
    std::vector<double> termMatches(std::min(query.terms.size(), weighedItems));
    const bool termsCounted = countsItsTerms(query);
    database.each(matchesStatement(), {Value::text(query.fts)}, [&](const Row& row) {
        std::int64_t places[2] = {placesUnheld, 0};
        if (row.isBlob(2)) {
            const QByteArray bytes = row.data(2);
            if (bytes.size() == sizeof places) std::memcpy(places, bytes.constData(), sizeof places);
        } else {
            const std::int64_t packed = row.integer(2);
            constexpr std::int64_t bits = (std::int64_t(1) << placesPackedPhrases) - 1;
            places[0] = packed & bits;
            places[1] = (packed >> placesPackedPhrases & bits) | (packed & placesLongText);
        }
        matches.push_back({row.integer(0), row.real(1),
                           places[0] == placesUnheld ? std::nullopt : std::optional(places[0]),
                           (places[1] & placesLongText) != 0});
        if (!termsCounted) return true;
        const std::int64_t anywhere = places[1];
        for (std::size_t index = 0; index < termMatches.size(); ++index)
            if ((anywhere >> index) & 1) ++termMatches[index];
        return true;
    });
    if (termsCounted)
        for (std::size_t index = 0; index < termMatches.size(); ++index)
            known.matching.insert(writtenItem(query, index), termMatches[index]);
    return matches;
}

// The places in `matches` of the best `taken`, best first, ties in the index's order. The order
// is total, so they come out the same however they are found: split off first and then sorted,
// where a partial sort kept a heap of most of them.
std::vector<std::uint32_t> bestOf(const std::vector<Match>& matches, std::size_t taken) {
    std::vector<std::uint32_t> order(matches.size());
    std::iota(order.begin(), order.end(), std::uint32_t(0));
    const auto better = [&](std::uint32_t a, std::uint32_t b) {
        return matches[a].rank < matches[b].rank || (matches[a].rank == matches[b].rank && a < b);
    };
    if (taken < order.size())
        std::nth_element(order.begin(), order.begin() + std::ptrdiff_t(taken), order.end(), better);
    std::sort(order.begin(), order.begin() + std::ptrdiff_t(taken), better);
    return order;
}

// What the rows read so far tell of the hits: that the rest cannot change them, that they can,
// or that they are still far from decided: fewer than half as many candidates as there are hits
// to take could yet score above every row not read, which the next rows seldom change.
enum class Decision { decided, undecided, farFrom };

// The candidates of a search whose match is its only condition, read into `candidates` best
// first; `decided` is asked each time their count doubles, from `nextCheck`, whether the rest
// could still change the hits, and where they are far from decided the rest are looked up at
// once: looked up together, in row id order, neighbouring passages share their pages, and the
// 2,000 candidates of a common question took a quarter longer in shares. `matched` tells
// whether any row was read, `phraseMatches` the count of the query's one phrase where the
// matches are its rows.
// Every match comes with its rank in the index's order, the best are taken here (ties in that
// order, as SQLite's own sort keeps them), and only those are looked up: SQLite's sort of
// thousands of rows cost more than the search around it. Each share of them is looked up in row
// id order, where a document's passages stand together.
template <typename Decided>
void readBestMatches(SQLiteDatabase& database, const PassageSearch::Query& query, int limit,
                     std::size_t nextCheck, CandidateReader& reader,
                     LibraryDatabase::TermCounts& known, std::vector<Candidate>& candidates,
                     bool& matched, std::optional<double>& phraseMatches, const Decided& decided) {
    const std::vector<Match> matches =
        limit > 0 ? readMatches(database, query, known) : std::vector<Match>();
    if (countsItsPhrase(query)) phraseMatches = double(matches.size());
    const std::size_t taken =
        std::min(matches.size(), std::size_t(std::max(limit, 0)) * rowsPerHit);
    reader.reserve(taken);
    candidates.reserve(taken);
    const std::vector<std::uint32_t> order = bestOf(matches, taken);
    // A text is read only where the passage's marks leave the index unable to tell what it
    // holds (where the index tells, the expression has too few phrases for held_terms to be
    // NULL); a long one not even then, until the ranking needs it.
    const bool indexTells = indexTellsItems(query);
    const std::int64_t against = indexTells ? marksAgainst(startsOf(query)) : 0;
    const auto needsText = [&](const std::optional<std::int64_t>& marks) {
        return !indexTells || !marks || (*marks & against) != 0;
    };
    const std::string lookup = lookupStatement(!indexTells);
    std::vector<std::pair<std::int64_t, std::size_t>> byId; // and place in rank order
    std::vector<std::optional<CandidateRow>> rows;
    std::vector<std::int64_t> ids;
    std::vector<std::size_t> textsWanted; // by place in `byId`
    std::vector<std::int64_t> unknown;    // keys of documents not read yet
    for (std::size_t from = 0, to = std::min(taken, nextCheck); from < taken;) {
        byId.clear();
        for (std::size_t place = from; place < to; ++place)
            byId.emplace_back(matches[order[place]].id, place);
        std::sort(byId.begin(), byId.end());
        ids.clear();
        QByteArray lengths;
        for (const auto& [id, place] : byId) {
            ids.push_back(id);
            if (!indexTells) lengths += matches[order[place]].isLong ? 'l' : 's';
        }
        std::vector<Value> values{Value::text(idsArray(ids))};
        if (!indexTells) values.push_back(Value::blob(lengths));
        rows.assign(to - from, std::nullopt);
        textsWanted.clear();
        std::size_t next = 0;
        database.each(lookup, values, [&](const Row& row) {
            const std::int64_t id = row.integer(0);
            while (next < byId.size() && byId[next].first != id)
                ++next;
            if (next == byId.size()) return false;
            const std::size_t place = byId[next++].second;
            const Match& match = matches[order[place]];
            CandidateRow& made = rows[place - from].emplace();
            made.id = id;
            made.documentKey = row.integer(1);
            if (!reader.knowsDocument(made.documentKey)) unknown.push_back(made.documentKey);
            made.section = reader.sectionOf(made.documentKey, optionalUtf8(row, 2));
            if (!row.isNull(4)) made.marks = row.integer(4);
            made.rank = match.rank;
            made.held = match.held;
            const bool wanted = needsText(made.marks);
            made.isLong = match.isLong;
            made.deferred = match.isLong && wanted;
            if (made.deferred) return true;
            if (wanted && indexTells) {
                textsWanted.push_back(next - 1);
                return true;
            }
            // Matched here, where its text is still SQLite's.
            made.inText = reader.inText(reader.heldOf(id, match.held), made.marks, row.utf8(3));
            return true;
        });
        if (!unknown.empty()) {
            std::sort(unknown.begin(), unknown.end());
            unknown.erase(std::unique(unknown.begin(), unknown.end()), unknown.end());
            database.each(documentsStatement, {Value::text(idsArray(unknown))}, [&](const Row& row) {
                reader.noteDocument(row.integer(0), row.utf8(1), row.utf8(2));
                return true;
            });
            unknown.clear();
        }
        if (!textsWanted.empty()) {
            ids.clear();
            for (std::size_t wanted : textsWanted)
                ids.push_back(byId[wanted].first);
            std::size_t at = 0;
            database.each(textsStatement, {Value::text(idsArray(ids))}, [&](const Row& row) {
                const std::int64_t id = row.integer(0);
                while (at < textsWanted.size() && byId[textsWanted[at]].first != id)
                    ++at;
                if (at == textsWanted.size()) return false;
                std::optional<CandidateRow>& made = rows[byId[textsWanted[at++]].second - from];
                if (made)
                    made->inText =
                        reader.inText(reader.heldOf(id, made->held), made->marks, row.utf8(1));
                return true;
            });
        }
        for (std::optional<CandidateRow>& row : rows) {
            // A passage stands with its document; a join would have dropped one without.
            if (!row || !reader.knowsDocument(row->documentKey)) continue;
            matched = true;
            if (std::optional<Candidate> candidate = reader.of(std::move(*row)))
                candidates.push_back(std::move(*candidate));
        }
        std::size_t following = std::min(taken, to * 2);
        if (to < taken) {
            const Decision decision = decided(matches[order[to - 1]].rank);
            if (decision == Decision::decided) break;
            if (decision == Decision::farFrom) following = taken;
        }
        from = to;
        to = following;
    }
}

// The candidates kept as hits, taken in `order`: at most `limit`, and `perDocument` of any one
// of the `documents`.
std::vector<const Candidate*> keptOf(const std::vector<Candidate>& candidates,
                                     const std::vector<std::size_t>& order, std::size_t documents,
                                     int limit) {
    std::vector<const Candidate*> kept;
    std::vector<int> perDocumentCount(documents);
    for (std::size_t index : order) {
        if (int(kept.size()) >= limit) break;
        const Candidate& candidate = candidates[index];
        if (++perDocumentCount[candidate.documentPlace] <= perDocument) kept.push_back(&candidate);
    }
    return kept;
}

// The kept candidates' hits, read whole, in `order`, with their coverage and match.
std::vector<PassageHit> keptHits(SQLiteDatabase& database, const std::vector<Candidate>& candidates,
                                 const std::vector<std::size_t>& order,
                                 const CandidateReader& reader, int limit) {
    const std::vector<const Candidate*> kept =
        keptOf(candidates, order, reader.documentCount(), limit);
    QHash<std::int64_t, PassageHit> hits = keptHitsOf(database, kept, reader.texts());
    std::vector<PassageHit> made;
    for (const Candidate* candidate : kept) {
        auto hit = hits.find(candidate->id);
        if (hit == hits.end()) continue;
        hit->coverage = candidate->coverage;
        hit->match = candidate->match;
        made.push_back(std::move(*hit));
    }
    return made;
}

} // namespace

LibraryDatabase::SearchCounts& LibraryDatabase::searchCounts() {
    SQLiteDatabase& database = *connection_;
    const std::int64_t changes = sqlite3_total_changes64(database.handle());
    const std::int64_t version =
        database
            .first<std::int64_t>("PRAGMA data_version", {},
                                 [](const Row& row) { return std::optional(row.integer(0)); })
            .value_or(-1);
    // Counts taken inside this connection's own write could be rolled back with it.
    const bool writing = sqlite3_txn_state(database.handle(), "main") == SQLITE_TXN_WRITE;
    if (writing || changes != searchCounts_.changes || version != searchCounts_.version || version < 0)
        searchCounts_ = {writing ? -1 : changes, version, std::nullopt, std::nullopt};
    return searchCounts_;
}

LibraryDatabase::TermWeights LibraryDatabase::termWeights(const PassageSearch::Query& query,
                                                          TermCounts* counts) {
    SQLiteDatabase& database = *connection_;
    TermCounts local;
    TermCounts& known = counts ? *counts : local;
    return database.read([&] {
        TermWeights result;
        auto count = [&](std::string_view sql, const std::vector<Value>& values) {
            return database
                .first<std::int64_t>(sql, values,
                                     [](const Row& row) { return std::optional(row.integer(0)); })
                .value_or(0);
        };
        if (!known.passages) {
            SearchCounts& kept = searchCounts();
            if (!kept.passages) kept.passages = double(count("SELECT count(*) FROM passages", {}));
            known.passages = kept.passages;
        }
        const double passages = *known.passages;
        const std::vector<QString> items = itemsOf(query);
        for (std::size_t index = 0; index < items.size(); ++index) {
            if (index >= weighedItems) {
                result.weights.push_back(1.0);
                continue;
            }
            const QString bare = PassageSearch::bare(items[index]);
            const QString written = writtenItem(query, index);
            auto cached = known.matching.constFind(written);
            double found = 0;
            if (cached != known.matching.cend()) {
                found = *cached;
            } else {
                try {
                    found =
                        double(count("SELECT count(*) FROM passages_fts WHERE passages_fts MATCH ?",
                                     {Value::text(written)}));
                } catch (const LibraryStoreError& error) {
                    if (!isRejectedExpression(error)) throw;
                }
                known.matching.insert(written, found);
            }
            double weight =
                std::log((passages - std::min(passages, found) + 0.5) / (found + 0.5) + 1.0);
            const QString stem = PorterStemmer::stem(TextFolding::folded(bare));
            if (PassageSearch::commonStems().contains(stem)) weight *= commonWeight;
            result.weights.push_back(weight);
            if (found == 0) result.absent.push_back(bare);
        }
        return result;
    });
}

LibraryDatabase::Statement LibraryDatabase::rankingStatement(const PassageSearch::Query& query,
                                                             PassageSearch::Scope scope,
                                                             int limit) {
    const bool ranked = !query.fts.isEmpty();
    Conditions conditions = conditionsOf(query, scope, ranked);
    std::string where;
    if (!conditions.texts.isEmpty())
        where = "WHERE " + conditions.texts.join(" AND ").toStdString();
    conditions.values.push_back(Value::integer(std::int64_t(std::max(limit, 0)) * rowsPerHit));
    if (!ranked) {
        return {std::string(candidateColumns) +
                    "passages_fts.text, 0, NULL, NULL, 0, NULL\nFROM passages_fts\n"
                    "JOIN passages ON passages.id = passages_fts.rowid\n"
                    "JOIN documents ON documents.key = passages.document_key\n"
                    "LEFT JOIN read_documents ON read_documents.document_key = documents.key\n" +
                    where + " ORDER BY documents.key DESC, passages.block LIMIT ?",
                std::move(conditions.values)};
    }
    // Every match is ranked, but the sort and its limit carry only the row id and the rank:
    // the text and the document's columns are read for the rows kept. CROSS JOIN keeps the
    // kept rows as the outer loop, so they come out in their rank order, ties in row order.
    // With the match as the only condition, the matches are ranked alone: every passage row
    // has its document, and each of its index rows its passage, so the joins would keep them
    // all while looking each one up.
    const bool matchOnly = conditions.texts.size() == 1;
    // Ranking every match, the statement counts them too where that is the count of the
    // query's one phrase, which its weight would otherwise take a query of its own to count.
    // The index's own functions cannot stand beside a window function: the matches are ranked
    // first and counted around that.
    const std::string ranking = std::string("SELECT passages_fts.rowid AS id, ") + bm25 +
                                " AS rank, held_terms(passages_fts) AS held, "
                                "text_tokens(passages_fts) AS tokens";
    std::string from = "    FROM passages_fts\n";
    if (!matchOnly)
        from += "    JOIN passages ON passages.id = passages_fts.rowid\n"
                "    JOIN documents ON documents.key = passages.document_key\n"
                "    LEFT JOIN read_documents ON read_documents.document_key = documents.key\n";
    std::string found;
    if (matchOnly && countsItsPhrase(query))
        found = "SELECT id, rank, held, tokens, count(*) OVER () AS matches\n    FROM (" + ranking +
                "\n" + from + "    " + where + ")\n    ORDER BY rank LIMIT ?";
    else
        found = ranking + ", NULL AS matches\n" + from + "    " + where + " ORDER BY rank LIMIT ?";
    // A text is read only where its marks leave the index unable to tell what it holds; a long
    // one not even then, until the ranking needs it.
    std::string needsText = "1";
    if (indexTellsItems(query))
        needsText = "(passages.text_marks IS NULL OR found.held IS NULL OR "
                    "passages.text_marks & " +
                    std::to_string(marksAgainst(startsOf(query))) + " != 0)";
    const std::string tokens = std::to_string(longText);
    return {std::string(candidateColumns) + "CASE WHEN " + needsText + " AND found.tokens <= " +
                tokens + " THEN (SELECT c1 FROM passages_fts_content WHERE id = found.id) END, " +
                "found.rank, found.held, found.matches, " + needsText + " AND found.tokens > " +
                tokens + ", passages.text_marks\nFROM (" + found +
                ") AS found\n"
                "CROSS JOIN passages ON passages.id = found.id\n"
                "CROSS JOIN documents ON documents.key = passages.document_key",
            std::move(conditions.values)};
}

LibraryDatabase::RankedPassages
LibraryDatabase::passagesAndAbsent(const PassageSearch::Query& query, PassageSearch::Scope scope,
                                   int limit, TermCounts* counts) {
    SQLiteDatabase& database = *connection_;
    const bool ranked = !query.fts.isEmpty();
    const Statement statement = rankingStatement(query, scope, limit);
    return database.read([&] {
        const std::vector<QString> items = itemsOf(query);
        // An item's weight is a share of the items' sum, so one item alone weighs the whole
        // whatever its count says; and a row it matches tells that the library holds it.
        const bool oneItem = items.size() == 1;
        const auto readAnything = [&] {
            SearchCounts& kept = searchCounts();
            if (!kept.anythingRead) kept.anythingRead = anythingRead(database);
            return *kept.anythingRead;
        };
        // Nothing read yet: the read scope holds no passage, and its search is not run.
        if (scope == PassageSearch::Scope::read && !readAnything()) return RankedPassages{};
        PassageSearch::Matcher matcher(query);
        // Where the matches are read apart, their count is known before any is looked up, and
        // room is made for as many as are taken rather than for the most a limit could take.
        const bool alone = ranked && matchesAlone(query, scope);
        const std::size_t expectedRows =
            alone ? 0
                  : std::min<std::size_t>(std::size_t(std::max(limit, 0)) * rowsPerHit,
                                          reservedCandidates);
        TermCounts local;
        TermCounts& known = counts ? *counts : local;
        const std::optional<QHash<std::int64_t, std::int64_t>> itemsHeld =
            ranked ? itemsHeldByIndex(database, query, known) : std::nullopt;
        CandidateReader reader(matcher, items.size(), expectedRows, itemsHeld);
        std::vector<Candidate> candidates;
        candidates.reserve(expectedRows);
        bool matched = false;
        std::optional<double> phraseMatches;
        // The weights come with the first rows, the phrase counted as they were ranked.
        std::optional<TermWeights> weights;
        double sum = 0;
        std::size_t weighed = 0;
        const auto weighAll = [&] {
            if (!weights) {
                if (phraseMatches)
                    known.matching.insert(PassageSearch::ftsString(query.phrases.front()),
                                          *phraseMatches);
                weights = oneItem ? TermWeights{{1.0}, {}} : termWeights(query, &known);
                for (double weight : weights->weights)
                    sum += weight;
            }
            for (; weighed < candidates.size(); ++weighed)
                weigh(candidates[weighed], weights->weights, sum);
        };
        const auto readText = [&](Candidate& candidate) {
            database.query<int>("SELECT c1 FROM passages_fts_content WHERE id = ?",
                                {Value::integer(candidate.id)},
                                [&](const Row& row) -> std::optional<int> {
                                    reader.settle(candidate, row);
                                    return std::nullopt;
                                });
            // The read transaction keeps the row; were it gone, its text would hold none of
            // the items, and the reading still ends.
            candidate.deferred = false;
            weigh(candidate, weights->weights, sum);
        };
        // What the rows read so far tell of the hits, reading the long texts they wait on.
        const auto decided = [&](double lastRead) {
            weighAll();
            const int above = rowsAbove(candidates, weights->weights, sum, limit, lastRead);
            if (above < limit) return 2 * above < limit ? Decision::farFrom : Decision::undecided;
            for (;;) {
                const Needs needs =
                    needsOf(candidates, reader, weights->weights, sum, limit, lastRead);
                if (needs.rows) return Decision::undecided;
                if (needs.texts.empty())
                    return needs.blocked ? Decision::undecided : Decision::decided;
                for (std::size_t index : needs.texts)
                    readText(candidates[index]);
            }
        };
        // The rows come best first; each time their count doubles they are asked whether the
        // rest could still change the hits.
        std::size_t nextCheck = std::size_t(std::max(limit, 0)) * 2;
        try {
            if (alone) {
                readBestMatches(database, query, limit, nextCheck, reader, known, candidates,
                                matched, phraseMatches, decided);
            } else {
                database.each(statement.sql, statement.values, [&](const Row& row) {
                    matched = true;
                    if (!phraseMatches && !row.isNull(matchesColumn))
                        phraseMatches = double(row.integer(matchesColumn));
                    reader.noteDocument(row.integer(1), row.utf8(2), row.utf8(3));
                    if (std::optional<Candidate> candidate = reader.of(candidateRowOf(row, reader)))
                        candidates.push_back(std::move(*candidate));
                    if (!ranked || candidates.size() < nextCheck) return true;
                    nextCheck *= 2;
                    return decided(row.real(rankColumn)) != Decision::decided;
                });
            }
        } catch (const LibraryStoreError& error) {
            if (!isRejectedExpression(error)) throw;
            candidates.clear();
            matched = false;
        }
        weighAll();
        // Long texts are read once the others are weighed, and only those the hits could need.
        const bool textsLeft = std::any_of(candidates.begin(), candidates.end(),
                                           [](const Candidate& candidate) { return candidate.deferred; });
        if (ranked && textsLeft) {
            for (Needs needs = needsOf(candidates, reader, weights->weights, sum, limit, {});
                 !needs.texts.empty();
                 needs = needsOf(candidates, reader, weights->weights, sum, limit, {}))
                for (std::size_t index : needs.texts)
                    readText(candidates[index]);
        }
        // Unranked, the candidates stay in row order.
        std::vector<std::size_t> order(candidates.size());
        if (ranked)
            order = scored(candidates, reader, weights->weights, sum);
        else
            std::iota(order.begin(), order.end(), std::size_t(0));
        return RankedPassages{keptHits(database, candidates, order, reader, limit),
                              oneItem && !matched ? std::nullopt : std::optional(weights->absent)};
    });
}

} // namespace lumera
