#include "Library/Search/TitleSearch.h"

#include "Library/Search/LibrarySearch.h"
#include "Reading/TextFolding.h"

#include <algorithm>
#include <cmath>
#include <numeric>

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
    const auto look = [&](std::size_t index) {
        if (const int hits = hitsIn(index, term); hits > 0) found.emplace_back(index, hits);
    };
    // The narrowest of the last search's terms that this one types on from.
    const Matched* from = nullptr;
    for (const Matched& matched : last_)
        if (narrows(term, matched.term) && (!from || from->titles.size() > matched.titles.size()))
            from = &matched;
    if (from) {
        if (from->term == term) {
            found = from->titles;
            return;
        }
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
