#pragma once

// The candidates of a passage search and their weighing: what each passage, its section and its
// document hold of the query, their final scores, and what the ranking still needs to read
// before its hits are known.

#include "Library/Search/PassageHeldTerms.h"
#include "Library/Search/PassageMatcher.h"
#include "Library/Store/SQLiteDatabase.h"
#include "Reading/PassageSearch.h"

#include <QHash>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lumera::PassageCandidates {

// A document gives at most this many hits.
constexpr int perDocument = 5;

std::vector<QString> itemsOf(const PassageSearch::Query& query);

// Whether the index's places of the query's phrases tell which items a passage's text holds as
// the matcher would: the expression is the phrases, or else the terms, in order, one phrase each
// (terms beside phrases are told by `itemsExpression`); every item is words of ASCII letters,
// which both stemmers take alike; and each term is a prefix in the expression exactly where the
// matcher takes it as one. Otherwise every text is matched.
bool indexTellsItems(const PassageSearch::Query& query);

// The first letters of the query's words, where the index tells its items.
std::string startsOf(const PassageSearch::Query& query);

// Where the expression holds the query's phrases and terms stand beside them: an expression of
// the same rows whose phrases are the items in order, the terms first, so that the index's
// places tell a text's terms too. Empty where the query's own expression is that already.
QString itemsExpression(const PassageSearch::Query& query);

inline std::vector<bool> heldFlags(std::int64_t held, std::size_t items) {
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
    std::string text;                        // empty where not read
    std::optional<std::vector<bool>> inText; // the items its text holds, where already known
    double rank = 0;
    std::optional<std::int64_t> held;
    std::optional<std::int64_t> marks;
    bool deferred = false;
    bool isLong = false; // more words in its text, as the index counts them, than a long text's
};

inline bool isUuid(std::string_view text) {
    return text.size() == 36 &&
           !QUuid::fromString(QLatin1StringView(text.data(), qsizetype(text.size()))).isNull();
}

inline QString textOf(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

struct Candidate {
    std::int64_t id = 0;
    std::optional<std::int64_t> held;  // what the index places in its text, as held_terms gives it
    std::optional<std::int64_t> marks; // its text marks, where stored
    bool deferred = false;             // its text not read yet: it holds none of the items so far
    bool isLong = false;               // its text is long: its hit reads it apart
    std::int64_t document = 0;         // the document's key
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

// A section is a document and the text of its heading, as stored (none reads as empty).
using RankingSectionKey = std::pair<std::int64_t, std::string>;

// Sections are found by a view of the heading as SQLite gives it, not a copy.
struct RankingSectionHash {
    using is_transparent = void;
    std::size_t operator()(const std::pair<std::int64_t, std::string_view>& key) const {
        return std::hash<std::string_view>()(key.second) ^
               (std::hash<std::int64_t>()(key.first) * 0x9E3779B97F4A7C15ull);
    }
    std::size_t operator()(const RankingSectionKey& key) const {
        return (*this)({key.first, std::string_view(key.second)});
    }
};
struct RankingSectionEqual {
    using is_transparent = void;
    template <class A, class B> bool operator()(const A& a, const B& b) const {
        return a.first == b.first && std::string_view(a.second) == std::string_view(b.second);
    }
};

// A candidate's own hold and match once the items' weights are known: the text's own items
// count whole, those only around it at the heading's share.
void weigh(Candidate& candidate, const std::vector<double>& weights, double sum);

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
        reserve(expectedRows);
    }

    // Room for `rows` candidate rows, made once their count is known.
    void reserve(std::size_t rows) {
        sections_.reserve(rows);
        around_.reserve(rows);
        titles_.reserve(qsizetype(rows));
        documents_.reserve(qsizetype(rows));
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
        candidate.isLong = row.isLong;
        if (candidate.deferred)
            hold(candidate, std::vector<bool>(items_));
        else
            hold(candidate,
                 row.inText ? *row.inText : inText(candidate.held, candidate.marks, row.text));
        candidate.score = row.rank;
        return candidate;
    }

    // A deferred candidate once its text, column 0 of `row`, is read; the text is kept where it
    // was matched.
    void settle(Candidate& candidate, const SQLiteDatabase::Row& row) {
        candidate.deferred = false;
        const std::string_view text = row.utf8(0);
        if (auto told = toldByIndex(candidate.held, candidate.marks, text)) {
            hold(candidate, std::move(*told));
            return;
        }
        const QString& kept = texts_[candidate.id] = textOf(text);
        hold(candidate, matcher_.found(kept));
    }

    // The long texts read and matched so far, by passage, kept for their hits: a paragraph of
    // hundreds of thousands of characters cost as much again to read and convert a second time.
    const QHash<std::int64_t, QString>& texts() const { return texts_; }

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
        if (std::optional<std::vector<bool>> told = toldByIndex(held, marks, text)) return *told;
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
    std::optional<std::vector<bool>> toldByIndex(const std::optional<std::int64_t>& held,
                                                 const std::optional<std::int64_t>& marks,
                                                 std::string_view text) const {
        if (indexTells_ && held &&
            (marks ? marksReadAsMatcher(*marks, starts_) : indexReadsAsMatcher(text, starts_)))
            return heldFlags(*held, items_);
        return std::nullopt;
    }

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
        const std::string_view stored = row.heading ? std::string_view(*row.heading) : std::string_view();
        if (auto known = sections_.find(std::pair(row.documentKey, stored)); known != sections_.end())
            return known->second;
        std::optional<std::vector<bool>> flags;
        if (const std::optional<QString>& title = titles_[row.documentKey])
            flags = matcher_.found(row.heading ? *title + QLatin1Char(' ') + textOf(*row.heading)
                                               : *title);
        around_.push_back(std::move(flags));
        sections_.emplace(RankingSectionKey(row.documentKey, stored), around_.size() - 1);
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
    std::unordered_map<RankingSectionKey, std::size_t, RankingSectionHash, RankingSectionEqual> sections_;
    // By section place: what its title and heading hold; absent when its document cannot be a
    // hit.
    std::vector<std::optional<std::vector<bool>>> around_;
    QHash<std::int64_t, std::size_t> documents_;
    // By document key: its title, or none where its id is no UUID.
    QHash<std::int64_t, std::optional<QString>> titles_;
    QHash<std::int64_t, QString> texts_;
};

// Final scores: BM25 share, own hold, and the hold of the passage's section and document.
// Gives the candidates' positions, best first; equal scores keep the row order.
std::vector<std::size_t> scored(const std::vector<Candidate>& candidates,
                                const CandidateReader& reader, const std::vector<double>& weights,
                                double sum);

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

// How many candidates, up to `limit`, could score above every row not read yet: fewer than
// `limit`, and the rows still matter, which needsOf would find at more cost. A candidate's lower
// bound there is at most its rank and own hold with its section's and document's shares whole.
int rowsAbove(const std::vector<Candidate>& candidates, const std::vector<double>& weights,
              double sum, int limit, double lastRead);

Needs needsOf(const std::vector<Candidate>& candidates, const CandidateReader& reader,
              const std::vector<double>& weights, double sum, int limit,
              std::optional<double> lastRead);

} // namespace lumera::PassageCandidates
