#include "Library/Search/TitleSearch.h"

#include "Library/Search/LibrarySearch.h"
#include "Reading/TextFolding.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace lumera {

namespace {

// The index's BM25 constants.
constexpr double titleK1 = 1.2;
constexpr double titleB = 0.75;

// Folded words: runs of letters, marks and numbers, as the index's tokenizer cuts them.
QStringList titleWordsOf(const QString& text) {
    const QString folded = TextFolding::folded(text);
    QStringList words;
    qsizetype start = -1;
    qsizetype at = 0;
    while (at < folded.size()) {
        const qsizetype here = at;
        char32_t scalar = folded[at].unicode();
        if (folded[at].isHighSurrogate() && at + 1 < folded.size() &&
            folded[at + 1].isLowSurrogate()) {
            scalar = QChar::surrogateToUcs4(folded[at], folded[at + 1]);
            ++at;
        }
        ++at;
        const bool inWord = TextFolding::isAlphanumeric(scalar);
        if (inWord && start < 0) start = here;
        if (!inWord && start >= 0) {
            words.append(folded.sliced(start, here - start));
            start = -1;
        }
    }
    if (start >= 0) words.append(folded.sliced(start));
    return words;
}

} // namespace

TitleSearch::TitleSearch(const std::vector<QString>& titles) {
    firstWord_.reserve(titles.size() + 1);
    firstWord_.push_back(0);
    wordStart_.push_back(0);
    for (const QString& title : titles) {
        const std::size_t index = firstWord_.size() - 1;
        for (const QString& word : titleWordsOf(title)) {
            characters_.append(reinterpret_cast<const char16_t*>(word.utf16()), std::size_t(word.size()));
            wordStart_.push_back(std::uint32_t(characters_.size()));
            std::vector<std::size_t>& holding = byInitial_[word.front()];
            if (holding.empty() || holding.back() != index) holding.push_back(index);
        }
        firstWord_.push_back(std::uint32_t(wordStart_.size() - 1));
    }
    const std::size_t count = size();
    meanWords_ = count == 0 ? 0 : double(wordStart_.size() - 1) / double(count);

    // The different words, then in order, then the titles of each, counted out in list order.
    const std::size_t places = wordStart_.size() - 1;
    std::vector<std::uint32_t> wordOf(places);
    {
        std::unordered_map<std::u16string_view, std::uint32_t> seen;
        seen.reserve(places / 4 + 16);
        for (std::size_t w = 0; w < places; ++w) {
            const auto [at, added] = seen.try_emplace(word(w), std::uint32_t(vocabulary_.size()));
            if (added) vocabulary_.push_back(std::uint32_t(w));
            wordOf[w] = at->second;
        }
    }
    std::vector<std::uint32_t> order(vocabulary_.size());
    std::iota(order.begin(), order.end(), std::uint32_t(0));
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return word(vocabulary_[a]) < word(vocabulary_[b]); });
    std::vector<std::uint32_t> rankOf(order.size());
    std::vector<std::uint32_t> sorted(order.size());
    for (std::size_t r = 0; r < order.size(); ++r) {
        rankOf[order[r]] = std::uint32_t(r);
        sorted[r] = vocabulary_[order[r]];
    }
    vocabulary_ = std::move(sorted);
    postingStart_.assign(vocabulary_.size() + 1, 0);
    for (std::uint32_t& id : wordOf) {
        id = rankOf[id];
        ++postingStart_[id + 1];
    }
    std::partial_sum(postingStart_.begin(), postingStart_.end(), postingStart_.begin());
    postings_.resize(places);
    std::vector<std::uint32_t> filled(postingStart_.begin(), postingStart_.end() - 1);
    for (std::size_t t = 0; t < count; ++t)
        for (std::size_t w = firstWord_[t]; w < firstWord_[t + 1]; ++w)
            postings_[filled[wordOf[w]]++] = std::uint32_t(t);
}

std::pair<std::size_t, std::size_t> TitleSearch::stretch(const Term& term) const {
    const std::u16string_view typed(reinterpret_cast<const char16_t*>(term.words.front().utf16()),
                                    std::size_t(term.words.front().size()));
    const auto begin = vocabulary_.begin(), end = vocabulary_.end();
    const auto from = std::partition_point(begin, end, [&](std::uint32_t w) { return word(w) < typed; });
    if (term.isPhrase) {
        const bool held = from != end && word(*from) == typed;
        return {std::size_t(from - begin), std::size_t(from - begin) + (held ? 1 : 0)};
    }
    const auto to = std::partition_point(from, end, [&](std::uint32_t w) { return word(w).substr(0, typed.size()) == typed; });
    return {std::size_t(from - begin), std::size_t(to - begin)};
}

// The titles of a stretch of words, in list order, each with how often they stand in it.
void TitleSearch::fromPostings(std::pair<std::size_t, std::size_t> words, Titles& found) const {
    found.clear();
    const std::uint32_t* first = postings_.data() + postingStart_[words.first];
    const std::uint32_t* last = postings_.data() + postingStart_[words.second];
    if (words.second == words.first + 1) {
        // One word: its titles are in order already, a title once for each time it stands there.
        for (const std::uint32_t* p = first; p < last; ++p) {
            if (!found.empty() && found.back().first == *p) ++found.back().second;
            else found.emplace_back(*p, 1);
        }
        return;
    }
    std::vector<std::uint16_t>& counts = scratch_.counts;
    std::vector<std::uint32_t>& touched = scratch_.touched;
    counts.resize(size(), 0);
    touched.clear();
    for (const std::uint32_t* p = first; p < last; ++p) {
        std::uint16_t& c = counts[*p];
        if (c == 0) touched.push_back(*p);
        if (c < std::numeric_limits<std::uint16_t>::max()) ++c;
    }
    // Many titles: read in list order from the counts; few: put in order.
    if (touched.size() > size() / 8) {
        for (std::size_t t = 0; t < counts.size(); ++t)
            if (counts[t] != 0) {
                found.emplace_back(t, counts[t]);
                counts[t] = 0;
            }
        return;
    }
    std::sort(touched.begin(), touched.end());
    for (std::uint32_t t : touched) {
        found.emplace_back(t, counts[t]);
        counts[t] = 0;
    }
}

// How often the term stands in the title: its words in a row, the last one begun for a
// typed word, whole for a phrase.
int TitleSearch::hitsIn(std::size_t title, const Term& term) const {
    const std::size_t count = std::size_t(term.words.size());
    const std::size_t first = firstWord_[title], end = firstWord_[title + 1];
    const auto matches = [&](std::size_t word, const QString& typed, bool begun) {
        const std::size_t from = wordStart_[word], length = wordStart_[word + 1] - from;
        const std::size_t wanted = std::size_t(typed.size());
        if (begun ? length < wanted : length != wanted) return false;
        // Compared a unit at a time: nearly every word differs in its first, and a call to
        // compare memory for each cost most of a key's search.
        const char16_t* have = characters_.data() + from;
        const char16_t* want = reinterpret_cast<const char16_t*>(typed.utf16());
        for (std::size_t k = 0; k < wanted; ++k)
            if (have[k] != want[k]) return false;
        return true;
    };
    int hits = 0;
    for (std::size_t at = first; at + count <= end; ++at) {
        bool held = true;
        for (std::size_t k = 0; k < count && held; ++k) {
            const bool last = k == count - 1;
            held = matches(at + k, term.words[qsizetype(k)], last && !term.isPhrase);
        }
        if (held) ++hits;
    }
    return hits;
}

std::vector<TitleSearch::Term> TitleSearch::terms(const QString& text) {
    std::vector<Term> made;
    for (const LibrarySearch::Term& term : LibrarySearch::terms(LibrarySearch::cleaned(text))) {
        QStringList words = titleWordsOf(term.text);
        if (!words.isEmpty()) made.push_back({std::move(words), term.isPhrase});
    }
    return made;
}

int TitleSearch::longestWord(const std::vector<Term>& terms) {
    qsizetype longest = 0;
    for (const Term& term : terms)
        for (const QString& word : term.words)
            longest = std::max(longest, qsizetype(word.toUcs4().size()));
    return int(longest);
}

namespace {

// Whether every title holding `term` also holds `wider`: the same words but for the last,
// which `term` types further. A phrase matches whole words, so only the same phrase.
bool narrows(const TitleSearch::Term& term, const TitleSearch::Term& wider) {
    if (term.isPhrase || wider.isPhrase) return term == wider;
    const qsizetype count = term.words.size();
    if (count != wider.words.size() || count == 0) return false;
    for (qsizetype k = 0; k + 1 < count; ++k)
        if (term.words[k] != wider.words[k]) return false;
    return term.words[count - 1].startsWith(wider.words[count - 1]);
}

} // namespace

void TitleSearch::matching(const Term& term, Titles& found) const {
    found.clear();
    if (size() == 0) return;
    const auto look = [&](std::size_t index) {
        if (const int hits = hitsIn(index, term); hits > 0) found.emplace_back(index, hits);
    };
    // The narrowest of the last search's terms that this one types on from.
    const Matched* from = nullptr;
    for (const Matched& matched : last_)
        if (narrows(term, matched.term) && (!from || from->titles.size() > matched.titles.size()))
            from = &matched;
    if (from && from->term == term) {
        found = from->titles;
        return;
    }
    // One word: the titles of the words it begins, unless the titles the last search
    // found for its beginning are fewer to look through.
    if (term.words.size() == 1 && !term.words.front().isEmpty()) {
        const auto words = stretch(term);
        const double listed = double(postingStart_[words.second] - postingStart_[words.first]);
        if (!from || double(from->titles.size()) * meanWords_ > listed) {
            fromPostings(words, found);
            return;
        }
    }
    if (from) {
        for (const auto& [index, hits] : from->titles) look(index);
    } else if (!term.words.isEmpty() && !term.words.front().isEmpty()) {
        const auto begun = byInitial_.constFind(term.words.front().front());
        if (begun != byInitial_.cend())
            for (std::size_t index : *begun) look(index);
    } else {
        for (std::size_t index = 0; index < size(); ++index) look(index);
    }
}

std::vector<std::size_t> TitleSearch::ranked(const std::vector<Term>& terms, std::size_t limit) const {
    if (terms.empty()) return {};
    // Each key's lists are as long as the titles a letter begins, most of them in a large
    // library: they are written over the last key's storage rather than allocated afresh.
    Scratch& s = scratch_;
    std::vector<Matched> matched;
    matched.reserve(terms.size());
    for (const Term& term : terms) {
        Titles titles;
        if (!s.spare.empty()) {
            titles = std::move(s.spare.back());
            s.spare.pop_back();
        }
        matching(term, titles);
        matched.push_back({term, std::move(titles)});
    }
    // The titles holding every term: those of the rarest term that every other term holds
    // too, found by walking the lists, which are in list order, side by side.
    std::size_t rarest = 0;
    for (std::size_t t = 1; t < terms.size(); ++t)
        if (matched[t].titles.size() < matched[rarest].titles.size()) rarest = t;
    std::vector<std::size_t>& holding = s.holding;
    std::vector<int>& hits = s.hits; // terms.size() per holding title
    holding.clear();
    hits.clear();
    std::vector<std::size_t> at(terms.size(), 0);
    std::vector<int> these(terms.size());
    for (const auto& [index, count] : matched[rarest].titles) {
        bool all = true;
        for (std::size_t t = 0; t < terms.size() && all; ++t) {
            const auto& titles = matched[t].titles;
            while (at[t] < titles.size() && titles[at[t]].first < index) ++at[t];
            all = at[t] < titles.size() && titles[at[t]].first == index;
            if (all) these[t] = titles[at[t]].second;
        }
        if (!all) continue;
        holding.push_back(index);
        hits.insert(hits.end(), these.begin(), these.end());
    }
    const double count = double(size());
    std::vector<double> rarity(terms.size());
    for (std::size_t t = 0; t < terms.size(); ++t) {
        const double titlesWith = double(matched[t].titles.size());
        rarity[t] = std::log((count - titlesWith + 0.5) / (titlesWith + 0.5) + 1.0);
    }
    std::vector<double>& scores = s.scores;
    scores.assign(holding.size(), 0.0);
    for (std::size_t h = 0; h < holding.size(); ++h) {
        const double length = double(wordsIn(holding[h]));
        const double norm =
            titleK1 * (1 - titleB + titleB * (meanWords_ > 0 ? length / meanWords_ : 1));
        for (std::size_t t = 0; t < terms.size(); ++t) {
            const double f = hits[h * terms.size() + t];
            scores[h] += rarity[t] * f * (titleK1 + 1) / (f + norm);
        }
    }
    // Only the best `limit` are put in order; equal scores keep the list's order.
    std::vector<std::size_t>& order = s.order;
    order.resize(holding.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    const auto better = [&](std::size_t a, std::size_t b) {
        return scores[a] > scores[b] || (scores[a] == scores[b] && a < b);
    };
    const std::size_t kept = std::min(limit, order.size());
    std::partial_sort(order.begin(), order.begin() + std::ptrdiff_t(kept), order.end(), better);
    std::vector<std::size_t> result;
    result.reserve(kept);
    for (std::size_t k = 0; k < kept; ++k) result.push_back(holding[order[k]]);
    for (Matched& old : last_)
        if (s.spare.size() < matched.size()) s.spare.push_back(std::move(old.titles));
    last_ = std::move(matched);
    return result;
}

} // namespace lumera
