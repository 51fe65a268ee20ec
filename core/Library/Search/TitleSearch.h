#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <limits>
#include <utility>
#include <vector>

namespace lumera {

// The library's titles searched in memory as the document index reads them: a title is its
// folded words, a typed word matches the words it begins, a quoted phrase whole words in a
// row, and every term must match. Ranking the whole index scores every document a letter or
// two matches; here the same key costs a pass over the titles, and a word typed on looks only
// through the titles its beginning matched.
class TitleSearch {
public:
    // One term of a text, cut into folded words as titles are.
    struct Term {
        QStringList words;
        bool isPhrase = false;
        friend bool operator==(const Term&, const Term&) = default;
    };

    TitleSearch() = default;
    explicit TitleSearch(const std::vector<QString>& titles);

    std::size_t size() const { return firstWord_.empty() ? 0 : firstWord_.size() - 1; }

    // The terms of a search text that hold a word; none when nothing is searchable.
    static std::vector<Term> terms(const QString& text);
    // The characters of the longest word among the terms: a caller weighs it before
    // searching the documents' text too.
    static int longestWord(const std::vector<Term>& terms);

    // The positions of the titles holding every term, best first: the larger share of a
    // title its matches take, weighed by how rare each term is among the titles, as the
    // index's ranking weighs it; equal titles keep their list order. At most `limit` of them.
    // The matches of the terms are kept for the next search, so one search is used from one
    // thread at a time.
    std::vector<std::size_t> ranked(const std::vector<Term>& terms,
                                    std::size_t limit = std::numeric_limits<std::size_t>::max()) const;

private:
    // The titles holding a term, in list order, each with how often it stands there.
    using Titles = std::vector<std::pair<std::size_t, int>>;
    struct Matched {
        Term term;
        Titles titles;
    };
    void matching(const Term& term, Titles& found) const;

    // The titles' folded words, end to end in one buffer, for a pass over them all to read
    // memory in order: word w spans wordStart_[w] to wordStart_[w + 1], and title t holds
    // words firstWord_[t] to firstWord_[t + 1].
    std::u16string characters_;
    std::vector<std::uint32_t> wordStart_;
    std::vector<std::uint32_t> firstWord_;
    int hitsIn(std::size_t title, const Term& term) const;
    std::size_t wordsIn(std::size_t title) const { return firstWord_[title + 1] - firstWord_[title]; }
    // The titles holding a word that begins with each character, in list order: a term
    // matches only titles with a word begun as its first word is.
    QHash<QChar, std::vector<std::size_t>> byInitial_;
    // The titles' different words in order of their characters, each as one of its places
    // in characters_, with the titles that hold it: a typed word begins the words of one
    // stretch of them, whose titles are all it matches. A title stands once for each time
    // the word stands in it; titles in list order.
    std::vector<std::uint32_t> vocabulary_;
    std::vector<std::uint32_t> postingStart_; // word v's titles: postingStart_[v] to [v + 1]
    std::vector<std::uint32_t> postings_;
    std::u16string_view word(std::size_t w) const {
        return {characters_.data() + wordStart_[w], std::size_t(wordStart_[w + 1] - wordStart_[w])};
    }
    // The stretch of vocabulary_ that a one-word term matches: the words it begins, or the
    // word itself for a phrase.
    std::pair<std::size_t, std::size_t> stretch(const Term& term) const;
    void fromPostings(std::pair<std::size_t, std::size_t> words, Titles& found) const;
    double meanWords_ = 0;
    mutable std::vector<Matched> last_; // the terms of the last search
    // What a search works in, kept with its capacity from key to key.
    struct Scratch {
        std::vector<Titles> spare;
        std::vector<std::size_t> holding, order;
        std::vector<int> hits;
        std::vector<double> scores;
        std::vector<std::uint16_t> counts; // per title, all zero between searches
        std::vector<std::uint32_t> touched;
    };
    mutable Scratch scratch_;
};

} // namespace lumera
