// Passage ranking: SQLite's BM25 rank over the passage index, mixed with how much of the query
// each passage, its section and its document hold, at most five passages per document.
#include "Library/Search/PassageHeldTerms.h"
#include "Library/Search/PassageMatcher.h"
#include "Library/Store/LibraryDatabase.h"
#include "Reading/PassageSearch.h"
#include "Reading/PorterStemmer.h"
#include "Reading/TextFolding.h"

#include <QHash>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <sqlite3.h>

namespace lumera {

namespace {

using Value = SQLiteDatabase::Value;
using Row = SQLiteDatabase::Row;

// Only the first items of a query cost a counting query; later ones weigh 1.
constexpr std::size_t weighedItems = 32;
constexpr double commonWeight = 0.4;
constexpr double headingShare = 0.6;
constexpr double rankShare = 0.2;
constexpr double sectionShare = 0.25;
constexpr double documentShare = 0.15;
constexpr int perDocument = 5;
// SQLite is asked for this many candidate rows per hit returned.
constexpr int rowsPerHit = 25;
// Room made for candidates, their sections and documents up front; a larger limit grows them.
constexpr std::size_t reservedCandidates = 4096;

// The candidates carry only what ranking reads; the kept ones are read again as whole hits.
constexpr const char* candidateColumns =
    "SELECT passages.id, documents.key, documents.id, documents.title, passages.heading, ";
// Candidates and kept hits read their text from the index's own table of stored text by row
// id: through the index itself every look-up starts a query of its own, which cost more than
// the ranking's other reads together.
constexpr const char* storedText = "passage_text.c1";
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
// Kept hits are read back by id in batches of at most this many bound values.
constexpr std::size_t idsPerRead = 500;
constexpr const char* bm25 = "bm25(passages_fts, 0.4, 1.0)";

// A whole hit's columns, its text read by `text`.
std::string hitColumns(const char* text) {
    return std::string("SELECT passages.id, documents.id, documents.title, passages.block, "
                       "passages.heading, ") +
           text +
           ", documents.created_at,\n"
           "    documents.source_kind, documents.source_app, documents.source_url, imported_at, "
           "saved_at, opened_at, skimmed_at, read_at, last_at, passages.thread_id";
}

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
    const QByteArray kind = row.text(7).value_or(QString()).toUtf8();
    hit.source.kind = Source::kindFromString(std::string_view(kind.constData(), kind.size()))
                          .value_or(Source::Kind::paste);
    hit.source.app = row.text(8);
    if (std::optional<QString> url = row.text(9)) {
        QUrl parsed(*url, QUrl::StrictMode);
        if (parsed.isValid() && !parsed.isEmpty()) hit.source.url = parsed;
    }
    hit.read = DocumentRead{row.date(10), row.date(11), row.date(12),
                            row.date(13), row.date(14), row.date(15)};
    hit.noteThread = row.uuid(16);
    return hit;
}

std::vector<QString> itemsOf(const PassageSearch::Query& query) {
    std::vector<QString> items = query.terms;
    items.insert(items.end(), query.phrases.begin(), query.phrases.end());
    return items;
}

// Whether the index's places of the query's phrases tell which items a passage's text holds as
// the matcher would: the expression is the phrases, or else the terms, in order, one phrase each
// (terms beside phrases are told by `itemsExpression`); every item is words of ASCII letters,
// which both stemmers take alike; and each term is a prefix in the expression exactly where the
// matcher takes it as one. Otherwise every text is matched.
bool indexTellsItems(const PassageSearch::Query& query) {
    const bool phrases = !query.phrases.empty();
    const std::vector<QString> items = itemsOf(query);
    if (items.empty() || items.size() > std::size_t(heldTermsMostPhrases)) return false;
    QStringList written;
    for (const QString& phrase : query.phrases)
        written.append(PassageSearch::ftsString(phrase));
    if (query.fts != (phrases ? written.join(QStringLiteral(" AND "))
                              : PassageSearch::termsExpression(query.terms)))
        return false;
    for (std::size_t index = 0; index < items.size(); ++index) {
        const QString& item = items[index];
        const std::vector<QString> words = PassageSearch::words(item);
        if (words.empty()) return false;
        for (const QString& word : words)
            for (QChar unit : word)
                if (unit < QLatin1Char('a') || unit > QLatin1Char('z')) return false;
        if (index >= query.terms.size()) continue;
        // The expression makes a term a prefix by its written length; the matcher a word by its
        // stem's length, and a term of several words always.
        const bool writtenPrefix = PassageSearch::isPrefix(PassageSearch::bare(item));
        const bool matchedPrefix =
            words.size() > 1 || PassageSearch::isPrefix(PorterStemmer::stem(words.front()));
        if (writtenPrefix != matchedPrefix) return false;
    }
    return true;
}

// The first letters of the query's words, where the index tells its items.
std::string startsOf(const PassageSearch::Query& query) {
    std::string starts;
    if (!indexTellsItems(query)) return starts;
    for (const QString& item : itemsOf(query))
        for (const QString& word : PassageSearch::words(item))
            if (starts.find(char(word.front().unicode())) == std::string::npos)
                starts += char(word.front().unicode());
    return starts;
}

// Where the expression holds the query's phrases and terms stand beside them: an expression of
// the same rows whose phrases are the items in order, the terms first, so that the index's
// places tell a text's terms too. Empty where the query's own expression is that already.
QString itemsExpression(const PassageSearch::Query& query) {
    if (query.phrases.empty() || query.terms.empty() || !indexTellsItems(query)) return {};
    return QStringLiteral("(") + PassageSearch::termsExpression(query.terms) +
           QStringLiteral(") AND (") + query.fts + QStringLiteral(")");
}

// Whether the expression is the query's one phrase while the query holds words beside it: the
// rows it matches are then the rows that hold the phrase, whose count the weights need.
bool countsItsPhrase(const PassageSearch::Query& query) {
    return query.phrases.size() == 1 && !query.terms.empty() &&
           query.fts == PassageSearch::ftsString(query.phrases.front());
}

std::vector<bool> heldFlags(std::int64_t held, std::size_t items) {
    std::vector<bool> flags(items);
    for (std::size_t index = 0; index < items; ++index)
        flags[index] = (held >> index) & 1;
    return flags;
}

// What the ranking reads of one candidate row, as UTF-8 where it is text.
struct CandidateRow {
    std::int64_t id = 0;
    std::int64_t documentKey = 0; // its id and title told to the reader by noteDocument
    std::optional<std::string> heading;
    std::string text; // empty where not read
    std::optional<std::vector<bool>> inText; // the items its text holds, where already known
    double rank = 0;
    std::optional<std::int64_t> held;
    std::optional<std::int64_t> marks;
    bool deferred = false;
};

std::optional<std::string> optionalUtf8(const Row& row, int column) {
    if (row.isNull(column)) return std::nullopt;
    return std::string(row.utf8(column));
}

// A row of the statement of candidates.
CandidateRow candidateRowOf(const Row& row) {
    CandidateRow made;
    made.id = row.integer(0);
    made.documentKey = row.integer(1);
    made.heading = optionalUtf8(row, 4);
    made.text = row.utf8(5);
    made.rank = row.real(rankColumn);
    if (!row.isNull(heldColumn)) made.held = row.integer(heldColumn);
    if (!row.isNull(marksColumn)) made.marks = row.integer(marksColumn);
    made.deferred = row.integer(deferredColumn) != 0;
    return made;
}

bool isUuid(std::string_view text) {
    return text.size() == 36 &&
           !QUuid::fromString(QLatin1StringView(text.data(), qsizetype(text.size()))).isNull();
}

QString textOf(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

struct Candidate {
    std::int64_t id = 0;
    std::optional<std::int64_t> held; // what the index places in its text, as held_terms gives it
    std::optional<std::int64_t> marks; // its text marks, where stored
    bool deferred = false;            // its text not read yet: it holds none of the items so far
    std::int64_t document = 0; // the document's key
    // The places of its section and of its document among those read, in the order first read.
    std::size_t section = 0;
    std::size_t documentPlace = 0;
    std::vector<bool> terms;  // held in its text or around it
    std::vector<bool> inText; // held in its text itself
    int coverage = 0;
    double match = 0;
    double own = 0;
    double score = 0;
};

// A section is a document and the text of its heading (none reads as empty).
using RankingSectionKey = std::pair<std::int64_t, QString>;

double weightOf(const std::vector<bool>& flags, const std::vector<double>& weights) {
    double sum = 0;
    for (std::size_t index = 0; index < flags.size() && index < weights.size(); ++index)
        if (flags[index]) sum += weights[index];
    return sum;
}

// A candidate's own hold and match once the items' weights are known: the text's own items
// count whole, those only around it at the heading's share.
void weigh(Candidate& candidate, const std::vector<double>& weights, double sum) {
    double own = 0;
    for (std::size_t index = 0; index < candidate.terms.size() && index < weights.size(); ++index)
        if (candidate.terms[index])
            own += weights[index] * (candidate.inText[index] ? 1.0 : headingShare);
    candidate.match = sum > 0 ? weightOf(candidate.terms, weights) / sum : 0;
    candidate.own = sum > 0 ? own / sum : 0;
}

// Reads the candidate rows, taking what each passage's text holds from the index (or matching
// the text once where the index cannot tell) and matching each section's title and heading
// once.
class CandidateReader {
public:
    // `itemsHeld`: by passage, the items the index places in its text, where the expression
    // holds only the phrases; a passage not there holds none of the terms.
    CandidateReader(PassageSearch::Matcher& matcher, std::size_t items, std::size_t expectedRows,
                    const std::optional<QHash<std::int64_t, std::int64_t>>& itemsHeld)
        : matcher_(matcher), items_(items),
          indexTells_(indexTellsItems(matcher.query()) &&
                      (itemsHeld || itemsExpression(matcher.query()).isEmpty())),
          starts_(startsOf(matcher.query())), itemsHeld_(itemsHeld),
          terms_(int(matcher.query().terms.size())) {
        sections_.reserve(qsizetype(expectedRows));
        documents_.reserve(qsizetype(expectedRows));
    }

    // One row as a candidate: which items the passage holds, in its text or around it. A row
    // whose document id is no UUID is left out, as a hit could not be made of it.
    std::optional<Candidate> of(const CandidateRow& row) {
        Candidate candidate;
        candidate.id = row.id;
        candidate.document = row.documentKey;
        candidate.section = sectionOf(row);
        const std::optional<std::vector<bool>>& around = around_[candidate.section];
        if (!around) return std::nullopt;
        candidate.documentPlace = documentPlaceOf(candidate.document);
        candidate.held = heldOf(row.id, row.held);
        candidate.marks = row.marks;
        candidate.deferred = row.deferred;
        if (candidate.deferred)
            hold(candidate, std::vector<bool>(items_));
        else
            hold(candidate, row.inText ? *row.inText
                                       : inText(candidate.held, candidate.marks, row.text));
        candidate.score = row.rank;
        return candidate;
    }

    // A deferred candidate once its text, column 0 of `row`, is read.
    void settle(Candidate& candidate, const Row& row) {
        candidate.deferred = false;
        hold(candidate, inText(candidate.held, candidate.marks, row.utf8(0)));
    }

    // What the index places in a passage's text, by item, from the expression's own `held`.
    std::optional<std::int64_t> heldOf(std::int64_t id, std::optional<std::int64_t> held) const {
        if (!held || !itemsHeld_) return held;
        const auto told = itemsHeld_->constFind(id);
        return told != itemsHeld_->cend() ? *told : *held << terms_;
    }

    // Where the index's words are the matcher's, its places tell what the text holds; any other
    // text is matched again. The marks tell it without the text, which is then not read.
    std::vector<bool> inText(const std::optional<std::int64_t>& held,
                             const std::optional<std::int64_t>& marks, std::string_view text) {
        if (indexTells_ && held &&
            (marks ? marksReadAsMatcher(*marks, starts_) : indexReadsAsMatcher(text, starts_)))
            return heldFlags(*held, items_);
        return matcher_.found(textOf(text));
    }

    // A document's id and title, kept from the first of its rows read: its other rows need
    // neither copied.
    void noteDocument(std::int64_t key, std::string_view id, std::string_view title) {
        if (titles_.contains(key)) return;
        titles_.insert(key, isUuid(id) ? std::optional(textOf(title)) : std::nullopt);
    }
    bool knowsDocument(std::int64_t key) const { return titles_.contains(key); }

    std::size_t sectionCount() const { return around_.size(); }
    std::size_t documentCount() const { return std::size_t(documents_.size()); }

private:
    void hold(Candidate& candidate, std::vector<bool> inText) {
        const std::vector<bool>& around = *around_[candidate.section];
        candidate.inText = std::move(inText);
        candidate.inText.resize(std::min(candidate.inText.size(), around.size()));
        candidate.terms = candidate.inText;
        candidate.coverage = 0;
        for (std::size_t index = 0; index < candidate.terms.size(); ++index) {
            if (!candidate.terms[index] && !around[index]) continue;
            candidate.terms[index] = true;
            ++candidate.coverage;
        }
    }

    // The place of the row's section; its title and heading are matched when it is first read.
    std::size_t sectionOf(const CandidateRow& row) {
        const std::optional<QString> heading =
            row.heading ? std::optional(textOf(*row.heading)) : std::nullopt;
        const RankingSectionKey key(row.documentKey, heading.value_or(QString()));
        if (auto known = sections_.constFind(key); known != sections_.cend()) return *known;
        std::optional<std::vector<bool>> flags;
        if (const std::optional<QString>& title = titles_[row.documentKey])
            flags = matcher_.found(heading ? *title + QLatin1Char(' ') + *heading : *title);
        around_.push_back(std::move(flags));
        sections_.insert(key, around_.size() - 1);
        return around_.size() - 1;
    }

    std::size_t documentPlaceOf(std::int64_t document) {
        auto known = documents_.constFind(document);
        if (known == documents_.cend())
            known = documents_.insert(document, std::size_t(documents_.size()));
        return *known;
    }

    PassageSearch::Matcher& matcher_;
    std::size_t items_;
    bool indexTells_;
    std::string starts_; // the first letters of the query's words, where the index tells
    const std::optional<QHash<std::int64_t, std::int64_t>>& itemsHeld_;
    int terms_;
    QHash<RankingSectionKey, std::size_t> sections_;
    // By section place: what its title and heading hold; absent when its document cannot be a
    // hit.
    std::vector<std::optional<std::vector<bool>>> around_;
    QHash<std::int64_t, std::size_t> documents_;
    // By document key: its title, or none where its id is no UUID.
    QHash<std::int64_t, std::optional<QString>> titles_;
};

// The whole hits of the kept candidates' rows, by passage id.
QHash<std::int64_t, PassageHit> keptHitsOf(SQLiteDatabase& database,
                                       const std::vector<const Candidate*>& kept) {
    QHash<std::int64_t, PassageHit> hits;
    for (std::size_t from = 0; from < kept.size(); from += idsPerRead) {
        const std::size_t to = std::min(kept.size(), from + idsPerRead);
        std::vector<Value> ids;
        std::string sql = hitColumns(storedText);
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
        database.query<int>(sql,
                            ids, [&](const Row& row) -> std::optional<int> {
                                if (std::optional<PassageHit> hit = hitOfRow(row)) {
                                    const std::int64_t id = hit->id;
                                    hits.insert(id, std::move(*hit));
                                }
                                return std::nullopt;
                            });
    }
    return hits;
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

// Which items each section or each document holds through any of its passages: one row of
// flags per place.
class HeldByPlace {
public:
    HeldByPlace(std::size_t places, std::size_t items) : items_(items), held_(places * items) {}

    void add(std::size_t place, const std::vector<bool>& flags) {
        for (std::size_t index = 0; index < flags.size() && index < items_; ++index)
            if (flags[index]) held_[place * items_ + index] = true;
    }
    // Whether a place holds the same items here as in `other`.
    bool same(const HeldByPlace& other, std::size_t place) const {
        return std::equal(held_.begin() + std::ptrdiff_t(place * items_),
                          held_.begin() + std::ptrdiff_t((place + 1) * items_),
                          other.held_.begin() + std::ptrdiff_t(place * items_));
    }
    double weight(std::size_t place, const std::vector<double>& weights) const {
        double sum = 0;
        for (std::size_t index = 0; index < items_ && index < weights.size(); ++index)
            if (held_[place * items_ + index]) sum += weights[index];
        return sum;
    }

private:
    std::size_t items_;
    std::vector<bool> held_;
};

// Final scores: BM25 share, own hold, and the hold of the passage's section and document.
// Gives the candidates' positions, best first; equal scores keep the row order.
std::vector<std::size_t> scored(const std::vector<Candidate>& candidates,
                                const CandidateReader& reader, const std::vector<double>& weights,
                                double sum) {
    HeldByPlace sections(reader.sectionCount(), weights.size());
    HeldByPlace documents(reader.documentCount(), weights.size());
    for (const Candidate& candidate : candidates) {
        sections.add(candidate.section, candidate.terms);
        documents.add(candidate.documentPlace, candidate.terms);
    }
    double best = 0;
    for (const Candidate& candidate : candidates)
        best = std::min(best, candidate.score);
    std::vector<double> scores;
    scores.reserve(candidates.size());
    for (const Candidate& candidate : candidates) {
        const double rank = best < 0 ? candidate.score / best * rankShare : 0;
        double section = 0;
        double document = 0;
        if (sum > 0) {
            section = sections.weight(candidate.section, weights) / sum * sectionShare;
            document = documents.weight(candidate.documentPlace, weights) / sum * documentShare;
        }
        scores.push_back(rank + (candidate.own + section + document));
    }
    std::vector<std::size_t> order(candidates.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return scores[a] > scores[b]; });
    return order;
}

// What the ranking still needs before its hits are known. A text not read holds at least none
// of the items and at most all of them; a row not read yet ranks no better than the last one
// read and may hold everything, in any section and document. So each candidate's final score
// lies between two bounds, a settled one's at its score. Taking the candidates by their lower
// bounds as the hits are taken, the last hit kept scores T: a candidate whose score is not
// settled and whose upper bound still reaches T needs the unread texts of its document (its own,
// or those its section's and document's shares wait on), or, where its document has none, more
// rows. Once nothing is needed, every candidate that could stand among the hits is settled and
// all others, read or not, score below T: the hits and their order are those of every row and
// every text read.
struct Needs {
    std::vector<std::size_t> texts; // deferred candidates, by position
    bool rows = false;              // a row not read yet could rank among the hits
    bool blocked = false;           // a candidate waits on rows not read yet
};

// Whether fewer than `limit` candidates could score above every row not read yet: the rows then
// still matter, which needsOf would find at more cost. A candidate's lower bound there is at
// most its rank and own hold with its section's and document's shares whole.
bool rowsStillMatter(const std::vector<Candidate>& candidates, const std::vector<double>& weights,
                     double sum, int limit, double lastRead) {
    double best = 0;
    for (const Candidate& candidate : candidates)
        best = std::min(best, candidate.score);
    const double everything =
        sum > 0 ? weightOf(std::vector<bool>(weights.size(), true), weights) / sum : 0;
    const double around = everything * sectionShare + everything * documentShare;
    const double unread = (best < 0 ? lastRead / best * rankShare : 0) + (everything + around);
    // Kept a little low, so that rounding can only send the question on to needsOf.
    const double reach = unread - 1e-9;
    int above = 0;
    for (const Candidate& candidate : candidates) {
        const double rank = best < 0 ? candidate.score / best * rankShare : 0;
        if (rank + (candidate.own + around) > reach && ++above >= limit) return false;
    }
    return true;
}

Needs needsOf(const std::vector<Candidate>& candidates, const CandidateReader& reader,
              const std::vector<double>& weights, double sum, int limit,
              std::optional<double> lastRead) {
    const std::size_t items = weights.size();
    const std::vector<bool> every(items, true);
    HeldByPlace sectionsLow(reader.sectionCount(), items);
    HeldByPlace sectionsHigh(reader.sectionCount(), items);
    HeldByPlace documentsLow(reader.documentCount(), items);
    HeldByPlace documentsHigh(reader.documentCount(), items);
    double best = 0;
    for (const Candidate& candidate : candidates) {
        // While rows are left, any section or document may yet hold every item.
        const std::vector<bool>& most = candidate.deferred || lastRead ? every : candidate.terms;
        sectionsLow.add(candidate.section, candidate.terms);
        sectionsHigh.add(candidate.section, most);
        documentsLow.add(candidate.documentPlace, candidate.terms);
        documentsHigh.add(candidate.documentPlace, most);
        best = std::min(best, candidate.score);
    }
    const double everything = sum > 0 ? weightOf(every, weights) / sum : 0;
    std::vector<double> low(candidates.size());
    std::vector<double> high(candidates.size());
    std::vector<bool> settled(candidates.size());
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        const Candidate& candidate = candidates[index];
        const double rank = best < 0 ? candidate.score / best * rankShare : 0;
        double lowParts = 0;
        double highParts = 0;
        if (sum > 0) {
            const double ownMost = candidate.deferred ? everything : candidate.own;
            lowParts = candidate.own +
                       sectionsLow.weight(candidate.section, weights) / sum * sectionShare +
                       documentsLow.weight(candidate.documentPlace, weights) / sum * documentShare;
            highParts =
                ownMost + sectionsHigh.weight(candidate.section, weights) / sum * sectionShare +
                documentsHigh.weight(candidate.documentPlace, weights) / sum * documentShare;
        }
        low[index] = rank + lowParts;
        high[index] = rank + highParts;
        settled[index] = !candidate.deferred && sectionsLow.same(sectionsHigh, candidate.section) &&
                         documentsLow.same(documentsHigh, candidate.documentPlace);
    }
    std::vector<std::size_t> order(candidates.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return low[a] > low[b]; });
    double last = -std::numeric_limits<double>::infinity();
    int taken = 0;
    std::vector<int> perDocumentCount(reader.documentCount());
    for (std::size_t index : order) {
        if (taken >= limit) break;
        if (++perDocumentCount[candidates[index].documentPlace] > perDocument) continue;
        if (++taken == limit) last = low[index];
    }
    Needs needs;
    if (lastRead) {
        const double rank = best < 0 ? *lastRead / best * rankShare : 0;
        needs.rows =
            rank + (everything + everything * sectionShare + everything * documentShare) >= last;
    }
    std::vector<bool> waiting(reader.documentCount());
    for (std::size_t index = 0; index < candidates.size(); ++index)
        if (!settled[index] && high[index] >= last) waiting[candidates[index].documentPlace] = true;
    std::vector<bool> unread(reader.documentCount());
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        if (!candidates[index].deferred) continue;
        unread[candidates[index].documentPlace] = true;
        if (waiting[candidates[index].documentPlace]) needs.texts.push_back(index);
    }
    for (std::size_t place = 0; place < waiting.size(); ++place)
        if (waiting[place] && !unread[place]) needs.blocked = true;
    return needs;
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

// Every match of the expression with its rank, what the index places in its text and its
// length in words.
// Where the expression is the query's terms, each its own phrase, any of them, the matches are
// every passage holding any term, so they count each term's passages too.
bool countsItsTerms(const PassageSearch::Query& query) {
    return query.phrases.empty() && !query.terms.empty() &&
           query.terms.size() <= std::size_t(heldTermsMostPhrases) &&
           query.fts == PassageSearch::termsExpression(query.terms);
}

std::string matchesStatement(const PassageSearch::Query& query) {
    return std::string("SELECT rowid, bm25(passages_fts, 0.4, 1.0), held_terms(passages_fts), "
                       "text_tokens(passages_fts), ") +
           (countsItsTerms(query) ? "held_anywhere(passages_fts)" : "NULL") +
           " FROM passages_fts WHERE passages_fts MATCH ?";
}

// The candidate columns of the passages whose row ids are the JSON array ?1, in its order; the
// bytes ?2 hold a letter for each, "l" where its text is long (bytes, so that each is found by
// its place without counting characters from the start). A text is read only where the passage's
// marks leave the index unable to tell what it holds (where the index tells, the expression
// has too few phrases for held_terms to be NULL); a long one not even then, until the ranking
// needs it.
std::string lookupStatement(const PassageSearch::Query& query) {
    std::string needsText = "1";
    if (indexTellsItems(query))
        needsText = "(passages.text_marks IS NULL OR passages.text_marks & " +
                    std::to_string(marksAgainst(startsOf(query))) + " != 0)";
    const std::string length = "substr(?2, wanted.key + 1, 1)";
    return std::string(candidateColumns) + "CASE WHEN " + length + " = x'73' AND " + needsText +
           " THEN (SELECT c1 FROM passages_fts_content WHERE id = passages.id) END, " + length +
           " = x'6c' AND " + needsText +
           ", passages.text_marks\nFROM json_each(?1) AS wanted\n"
           "CROSS JOIN passages ON passages.id = wanted.value\n"
           "CROSS JOIN documents ON documents.key = passages.document_key";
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
        const std::size_t expectedRows =
            std::min<std::size_t>(std::size_t(std::max(limit, 0)) * rowsPerHit, reservedCandidates);
        // Terms beside phrases: which of them each text holds, told by the index.
        std::optional<QHash<std::int64_t, std::int64_t>> itemsHeld;
        if (const QString expression = itemsExpression(query); ranked && !expression.isEmpty()) {
            try {
                QHash<std::int64_t, std::int64_t> told;
                database.each("SELECT rowid, held_terms(passages_fts) FROM passages_fts WHERE "
                              "passages_fts MATCH ?",
                              {Value::text(expression)}, [&](const Row& row) {
                                  told.insert(row.integer(0), row.integer(1));
                                  return true;
                              });
                itemsHeld = std::move(told);
            } catch (const LibraryStoreError& error) {
                if (!isRejectedExpression(error)) throw;
            }
        }
        CandidateReader reader(matcher, items.size(), expectedRows, itemsHeld);
        std::vector<Candidate> candidates;
        candidates.reserve(expectedRows);
        bool matched = false;
        std::optional<double> phraseMatches;
        TermCounts local;
        TermCounts& known = counts ? *counts : local;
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
        // Whether the rows read so far decide the hits, reading the long texts they wait on.
        const auto decided = [&](double lastRead) {
            weighAll();
            if (rowsStillMatter(candidates, weights->weights, sum, limit, lastRead)) return false;
            for (;;) {
                const Needs needs =
                    needsOf(candidates, reader, weights->weights, sum, limit, lastRead);
                if (needs.rows) return false;
                if (needs.texts.empty()) return !needs.blocked;
                for (std::size_t index : needs.texts)
                    readText(candidates[index]);
            }
        };
        // The rows come best first; each time their count doubles they are asked whether the
        // rest could still change the hits.
        std::size_t nextCheck = std::size_t(std::max(limit, 0)) * 2;
        try {
            if (ranked && matchesAlone(query, scope)) {
                // Every match comes with its rank in the index's order, the best are taken
                // here (ties in that order, as SQLite's own sort keeps them), and only those
                // are looked up: SQLite's sort of thousands of rows cost more than the search
                // around it. Each share of them is looked up in row id order, where a
                // document's passages stand together.
                struct Match {
                    std::int64_t id;
                    double rank;
                    std::optional<std::int64_t> held;
                    bool isLong;
                };
                std::vector<Match> matches;
                std::vector<double> termMatches(std::min(query.terms.size(), weighedItems));
                const bool termsCounted = countsItsTerms(query);
                if (limit > 0)
                    database.each(matchesStatement(query), {Value::text(query.fts)},
                                  [&](const Row& row) {
                                      matches.push_back(
                                          {row.integer(0), row.real(1),
                                           row.isNull(2) ? std::nullopt
                                                         : std::optional(row.integer(2)),
                                           row.integer(3) > longText});
                                      if (!termsCounted) return true;
                                      const std::int64_t anywhere = row.integer(4);
                                      for (std::size_t index = 0; index < termMatches.size();
                                           ++index)
                                          if ((anywhere >> index) & 1) ++termMatches[index];
                                      return true;
                                  });
                if (countsItsPhrase(query)) phraseMatches = double(matches.size());
                if (termsCounted && limit > 0)
                    for (std::size_t index = 0; index < termMatches.size(); ++index)
                        known.matching.insert(writtenItem(query, index), termMatches[index]);
                std::vector<std::uint32_t> order(matches.size());
                std::iota(order.begin(), order.end(), std::uint32_t(0));
                const std::size_t taken =
                    std::min(matches.size(), std::size_t(std::max(limit, 0)) * rowsPerHit);
                std::partial_sort(order.begin(), order.begin() + std::ptrdiff_t(taken), order.end(),
                                  [&](std::uint32_t a, std::uint32_t b) {
                                      return matches[a].rank < matches[b].rank ||
                                             (matches[a].rank == matches[b].rank && a < b);
                                  });
                const std::string lookup = lookupStatement(query);
                std::vector<std::pair<std::int64_t, std::size_t>> byId; // and place in rank order
                std::vector<std::optional<CandidateRow>> rows;
                for (std::size_t from = 0, to = std::min(taken, nextCheck); from < taken;
                     from = to, to = std::min(taken, to * 2)) {
                    byId.clear();
                    for (std::size_t place = from; place < to; ++place)
                        byId.emplace_back(matches[order[place]].id, place);
                    std::sort(byId.begin(), byId.end());
                    std::string ids = "[";
                    QByteArray lengths;
                    for (const auto& [id, place] : byId) {
                        if (ids.size() > 1) ids += ',';
                        ids += std::to_string(id);
                        lengths += matches[order[place]].isLong ? 'l' : 's';
                    }
                    ids += ']';
                    rows.assign(to - from, std::nullopt);
                    std::size_t next = 0;
                    database.each(lookup, {Value::text(std::move(ids)), Value::blob(lengths)},
                                  [&](const Row& row) {
                                      const std::int64_t id = row.integer(0);
                                      while (next < byId.size() && byId[next].first != id)
                                          ++next;
                                      if (next == byId.size()) return false;
                                      const std::size_t place = byId[next++].second;
                                      const Match& match = matches[order[place]];
                                      CandidateRow& made = rows[place - from].emplace();
                                      made.id = id;
                                      made.documentKey = row.integer(1);
                                      if (!reader.knowsDocument(made.documentKey))
                                          reader.noteDocument(made.documentKey, row.utf8(2),
                                                              row.utf8(3));
                                      made.heading = optionalUtf8(row, 4);
                                      made.deferred = row.integer(6) != 0;
                                      if (!row.isNull(7)) made.marks = row.integer(7);
                                      made.rank = match.rank;
                                      made.held = match.held;
                                      // Matched here, where its text is still SQLite's.
                                      if (!made.deferred)
                                          made.inText = reader.inText(reader.heldOf(id, match.held),
                                                                      made.marks, row.utf8(5));
                                      return true;
                                  });
                    for (const std::optional<CandidateRow>& row : rows) {
                        if (!row) continue;
                        matched = true;
                        if (std::optional<Candidate> candidate = reader.of(*row))
                            candidates.push_back(std::move(*candidate));
                    }
                    if (to < taken && decided(matches[order[to - 1]].rank)) break;
                }
            } else {
                database.each(statement.sql, statement.values, [&](const Row& row) {
                    matched = true;
                    if (!phraseMatches && !row.isNull(matchesColumn))
                        phraseMatches = double(row.integer(matchesColumn));
                    reader.noteDocument(row.integer(1), row.utf8(2), row.utf8(3));
                    if (std::optional<Candidate> candidate = reader.of(candidateRowOf(row)))
                        candidates.push_back(std::move(*candidate));
                    if (!ranked || candidates.size() < nextCheck) return true;
                    nextCheck *= 2;
                    return !decided(row.real(rankColumn));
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
        std::vector<const Candidate*> kept;
        std::vector<int> perDocumentCount(reader.documentCount());
        for (std::size_t index : order) {
            if (int(kept.size()) >= limit) break;
            const Candidate& candidate = candidates[index];
            if (++perDocumentCount[candidate.documentPlace] <= perDocument)
                kept.push_back(&candidate);
        }
        QHash<std::int64_t, PassageHit> hits = keptHitsOf(database, kept);
        RankedPassages result{{},
                              oneItem && !matched ? std::nullopt : std::optional(weights->absent)};
        for (const Candidate* candidate : kept) {
            auto hit = hits.find(candidate->id);
            if (hit == hits.end()) continue;
            hit->coverage = candidate->coverage;
            hit->match = candidate->match;
            result.hits.push_back(std::move(*hit));
        }
        return result;
    });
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
