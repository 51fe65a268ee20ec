#pragma once

#include "Library/Search/PassageQuery.h"
#include "Model/TextRange.h"

#include <QHash>
#include <QString>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumera {

namespace PassageSearch {

// Folded (case and diacritics), split at everything that is not a letter, mark or digit.
std::vector<QString> words(const QString& text);

// Tells for one passage at a time which of a query's terms and phrases it holds, comparing
// stems. Made for one search and used on one thread: it caches the stems it has worked out.
class Matcher {
public:
    explicit Matcher(Query query);

    // Text beyond ASCII is folded about this many units at a time, as far as it is read; runs
    // of it fewer than `foldedGap` units of ASCII apart are folded together.
    static constexpr qsizetype foldedStretch = 4096;
    static constexpr qsizetype foldedGap = 256;

    // One flag per term, then one per phrase.
    std::vector<bool> found(const QString& text) { return find(text, true); }
    // The same flags for the runs around text beyond ASCII alone, as `found` reads them: each
    // run stands apart, so a phrase or a term of several words is held only within one.
    std::vector<bool> foundBeyondAscii(const QString& text) { return find(text, false); }

    const Query& query() const { return query_; }

private:
    // What one folded word of a passage comes to: its stem and the one-word terms it holds.
    struct Word {
        QString stem;
        std::vector<int> holds;
    };
    const Word& word(QStringView folded);
    std::vector<bool> find(const QString& text, bool asciiToo);

    Query query_;
    std::vector<std::vector<QString>> wanted_;
    std::vector<std::vector<QString>> phraseWords_;
    std::vector<bool> prefixes_; // per term: one word that also matches the start of longer ones
    std::vector<QChar> firsts_; // the first letters of the query's stems, in order
    // A term of several words or a phrase, by its stems: held where they stand in a row.
    struct Sequence {
        std::vector<QString> stems;
        bool lastBegun = false; // the last stem matches the start of a longer one
        std::size_t flag = 0;   // its place among the flags
    };
    std::vector<Sequence> sequences_;
    std::size_t longest_ = 0;
    std::size_t findable_ = 0; // the items a text can hold: not those of no words
    std::vector<const QString*> recent_; // the last stems read, a ring of `longest_`
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view text) const {
            return std::hash<std::u16string_view>{}(text);
        }
    };
    // By folded word; looked up by views into each passage's folded text.
    std::unordered_map<std::u16string, Word, Hash, std::equal_to<>> words_;
    QString lowered_; // one ASCII word in lower case, reused from word to word
};

// The ranges of `text` (UTF-16) whose words are the query's, in text order.
std::vector<TextRange> marks(const Query& query, const QString& text);

} // namespace PassageSearch

} // namespace lumera
