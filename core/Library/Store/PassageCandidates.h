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

// One flag per item of a query: the first 64 in a word of bits, any beyond in a vector, so that
// the flags of a question's thousands of candidates (nearly every question has a few items)
// are made and copied without allocating.
class ItemFlags {
public:
    ItemFlags() = default;
    explicit ItemFlags(std::size_t size, bool value = false)
        : size_(size), low_(value ? lowMask(size) : 0),
          high_(size > lowCount ? size - lowCount : 0, value) {}
    ItemFlags(const std::vector<bool>& flags) : ItemFlags(flags.size()) {
        for (std::size_t index = 0; index < flags.size(); ++index)
            if (flags[index]) set(index);
    }
    // The first `size` bits of `bits`, none past the word.
    static ItemFlags ofBits(std::int64_t bits, std::size_t size) {
        ItemFlags made(size);
        made.low_ = std::uint64_t(bits) & lowMask(size);
        return made;
    }

    std::size_t size() const { return size_; }
    bool operator[](std::size_t index) const {
        return index < lowCount ? (low_ >> index) & 1 : bool(high_[index - lowCount]);
    }
    void set(std::size_t index) {
        if (index < lowCount)
            low_ |= std::uint64_t(1) << index;
        else
            high_[index - lowCount] = true;
    }
    // Fewer flags drop the last; more come unset.
    void resize(std::size_t size) {
        size_ = size;
        low_ &= lowMask(size);
        high_.resize(size > lowCount ? size - lowCount : 0);
    }

private:
    static constexpr std::size_t lowCount = 64;
    static std::uint64_t lowMask(std::size_t size) {
        return size >= lowCount ? ~std::uint64_t(0) : (std::uint64_t(1) << size) - 1;
    }
    std::size_t size_ = 0;
    std::uint64_t low_ = 0;
    std::vector<bool> high_;
};

inline ItemFlags heldFlags(std::int64_t held, std::size_t items) {
    return ItemFlags::ofBits(held, items);
}

// What the ranking reads of one candidate row, as UTF-8 where it is text.
struct CandidateRow {
    std::int64_t id = 0;
    std::int64_t documentKey = 0; // its id and title told to the reader by noteDocument
    std::size_t section = 0;      // its section's place, from sectionOf
    std::string text;                        // empty where not read
    std::optional<ItemFlags> inText; // the items its text holds, where already known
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
    ItemFlags terms;  // held in its text or around it
    ItemFlags inText; // held in its text itself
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
        const std::vector<QString> written = itemsOf(matcher.query());
        for (std::size_t index = 0; index < written.size(); ++index) {
            const std::vector<QString> words = PassageSearch::words(written[index]);
            std::string starts;
            for (const QString& word : words)
                starts += char(word.front().unicode());
            itemMarks_.push_back(marksAgainst(starts));
            oneWordTerms_.push_back(index < matcher.query().terms.size() && words.size() == 1);
        }
        reserve(expectedRows);
    }

    // Room for `rows` candidate rows, made once their count is known.
    void reserve(std::size_t rows) {
        sections_.reserve(rows);
        around_.reserve(rows);
        unmatched_.reserve(rows);
        titles_.reserve(qsizetype(rows));
        documents_.reserve(qsizetype(rows));
    }

    // One row as a candidate: which items the passage holds, in its text or around it. A row
    // whose document id is no UUID is left out, as a hit could not be made of it. What the row
    // holds is taken, not copied.
    std::optional<Candidate> of(CandidateRow&& row) {
        if (matchedSections_ < around_.size()) matchSections();
        Candidate candidate;
        candidate.id = row.id;
        candidate.document = row.documentKey;
        candidate.section = row.section;
        const std::optional<ItemFlags>& around = around_[candidate.section];
        if (!around) return std::nullopt;
        candidate.documentPlace = documentPlaceOf(candidate.document);
        candidate.held = heldOf(row.id, row.held);
        candidate.marks = row.marks;
        candidate.deferred = row.deferred;
        candidate.isLong = row.isLong;
        if (candidate.deferred)
            hold(candidate, ItemFlags(items_));
        else
            hold(candidate, row.inText ? std::move(*row.inText)
                                       : inText(candidate.held, candidate.marks, row.text));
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
        if (std::optional<ItemFlags> told = toldBeyondAscii(candidate, kept)) {
            hold(candidate, std::move(*told));
            return;
        }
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
    ItemFlags inText(const std::optional<std::int64_t>& held,
                             const std::optional<std::int64_t>& marks, std::string_view text) {
        if (std::optional<ItemFlags> told = toldByIndex(held, marks, text)) return *told;
        return matcher_.found(textOf(text));
    }

    // A document's id and title, kept from the first of its rows read: its other rows need
    // neither copied.
    void noteDocument(std::int64_t key, std::string_view id, std::string_view title) {
        if (titles_.contains(key)) return;
        titles_.insert(key, isUuid(id) ? std::optional(textOf(title)) : std::nullopt);
    }
    bool knowsDocument(std::int64_t key) const { return titles_.contains(key); }

    // The place of a row's section: its document and its heading as stored, found by a view of
    // it while SQLite holds the row (none reads as empty; the first row of a section tells
    // whether it has one). Its title and heading are matched once the document's title is told,
    // before a candidate of it is made.
    std::size_t sectionOf(std::int64_t document, std::optional<std::string_view> heading) {
        const std::string_view stored = heading.value_or(std::string_view());
        if (auto known = sections_.find(std::pair(document, stored)); known != sections_.end())
            return known->second;
        const auto made =
            sections_.emplace(RankingSectionKey(document, std::string(stored)), around_.size());
        around_.emplace_back();
        unmatched_.push_back({&made.first->first, heading.has_value()});
        return around_.size() - 1;
    }

    std::size_t sectionCount() const { return around_.size(); }
    std::size_t documentCount() const { return std::size_t(documents_.size()); }

private:
    std::optional<ItemFlags> toldByIndex(const std::optional<std::int64_t>& held,
                                                 const std::optional<std::int64_t>& marks,
                                                 std::string_view text) const {
        if (indexTells_ && held &&
            (marks ? marksReadAsMatcher(*marks, starts_) : indexReadsAsMatcher(text, starts_)))
            return heldFlags(*held, items_);
        return std::nullopt;
    }

    // A read text whose marks leave the index unsure only of terms of one word that it places
    // nowhere in the text: the words outside the text's runs beyond ASCII are the index's own,
    // so only those runs can hold them, and the matcher reads those alone (a paragraph of 36,000
    // characters with a few accented words took 0.15 ms of a search's 2.4 to match whole). The
    // index tells the other items. None otherwise.
    std::optional<ItemFlags> toldBeyondAscii(const Candidate& candidate, const QString& text) {
        if (!indexTells_ || !candidate.held || !candidate.marks || itemMarks_.size() != items_)
            return std::nullopt;
        const ItemFlags held = heldFlags(*candidate.held, items_);
        ItemFlags told(items_);
        ItemFlags unsure(items_);
        bool anyUnsure = false;
        for (std::size_t index = 0; index < items_; ++index) {
            if ((*candidate.marks & itemMarks_[index]) == 0) {
                if (held[index]) told.set(index);
                continue;
            }
            if (!oneWordTerms_[index] || held[index]) return std::nullopt;
            unsure.set(index);
            anyUnsure = true;
        }
        if (!anyUnsure) return std::nullopt;
        const std::vector<bool> beyond = matcher_.foundBeyondAscii(text);
        for (std::size_t index = 0; index < items_ && index < beyond.size(); ++index)
            if (unsure[index] && beyond[index]) told.set(index);
        return told;
    }

    void hold(Candidate& candidate, ItemFlags inText) {
        const ItemFlags& around = *around_[candidate.section];
        candidate.inText = std::move(inText);
        candidate.inText.resize(std::min(candidate.inText.size(), around.size()));
        candidate.terms = candidate.inText;
        candidate.coverage = 0;
        for (std::size_t index = 0; index < candidate.terms.size(); ++index) {
            if (!candidate.terms[index] && !around[index]) continue;
            candidate.terms.set(index);
            ++candidate.coverage;
        }
    }

    // What the title and heading of each section found since the last call hold.
    void matchSections() {
        for (; matchedSections_ < around_.size(); ++matchedSections_) {
            const Unmatched& section = unmatched_[matchedSections_];
            const auto title = titles_.constFind(section.key->first);
            if (title != titles_.cend() && *title)
                around_[matchedSections_] = matcher_.found(
                    section.hasHeading ? **title + QLatin1Char(' ') + textOf(section.key->second)
                                       : **title);
        }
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
    std::vector<std::int64_t> itemMarks_; // by item: the marks that keep the index from telling it
    std::vector<bool> oneWordTerms_;      // by item: whether it is a term of one word
    const std::optional<QHash<std::int64_t, std::int64_t>>& itemsHeld_;
    int terms_;
    std::unordered_map<RankingSectionKey, std::size_t, RankingSectionHash, RankingSectionEqual> sections_;
    // By section place: what its title and heading hold; absent when its document cannot be a
    // hit.
    std::vector<std::optional<ItemFlags>> around_;
    // By section place: its key, and whether its first row had a heading; those from
    // `matchedSections_` on are not matched yet.
    struct Unmatched {
        const RankingSectionKey* key;
        bool hasHeading;
    };
    std::vector<Unmatched> unmatched_;
    std::size_t matchedSections_ = 0;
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
