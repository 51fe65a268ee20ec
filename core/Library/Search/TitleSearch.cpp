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

// How often the term stands in the title: its words in a row, the last one begun for a
// typed word, whole for a phrase.
int titleHits(const QStringList& title, const TitleSearch::Term& term) {
    const qsizetype count = term.words.size();
    int hits = 0;
    for (qsizetype at = 0; at + count <= title.size(); ++at) {
        bool held = true;
        for (qsizetype k = 0; k < count && held; ++k) {
            const QString& word = title[at + k];
            const bool last = k == count - 1;
            held = last && !term.isPhrase ? word.startsWith(term.words[k]) : word == term.words[k];
        }
        if (held) ++hits;
    }
    return hits;
}

} // namespace

TitleSearch::TitleSearch(const std::vector<QString>& titles) {
    titles_.reserve(titles.size());
    double words = 0;
    for (const QString& title : titles) {
        titles_.push_back(titleWordsOf(title));
        words += double(titles_.back().size());
    }
    meanWords_ = titles_.empty() ? 0 : words / double(titles_.size());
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

std::vector<std::size_t> TitleSearch::ranked(const std::vector<Term>& terms) const {
    if (terms.empty()) return {};
    // Every title's hits per term, and per term how many titles hold it.
    std::vector<std::size_t> holding;
    std::vector<int> hits; // terms.size() per holding title
    std::vector<double> titlesWith(terms.size(), 0);
    std::vector<int> these(terms.size());
    for (std::size_t index = 0; index < titles_.size(); ++index) {
        bool all = true;
        for (std::size_t t = 0; t < terms.size(); ++t) {
            these[t] = titleHits(titles_[index], terms[t]);
            if (these[t] > 0)
                ++titlesWith[t];
            else
                all = false;
        }
        if (!all) continue;
        holding.push_back(index);
        hits.insert(hits.end(), these.begin(), these.end());
    }
    const double count = double(titles_.size());
    std::vector<double> rarity(terms.size());
    for (std::size_t t = 0; t < terms.size(); ++t)
        rarity[t] = std::log((count - titlesWith[t] + 0.5) / (titlesWith[t] + 0.5) + 1.0);
    std::vector<double> scores(holding.size());
    for (std::size_t h = 0; h < holding.size(); ++h) {
        const double length = double(titles_[holding[h]].size());
        const double norm =
            titleK1 * (1 - titleB + titleB * (meanWords_ > 0 ? length / meanWords_ : 1));
        for (std::size_t t = 0; t < terms.size(); ++t) {
            const double f = hits[h * terms.size() + t];
            scores[h] += rarity[t] * f * (titleK1 + 1) / (f + norm);
        }
    }
    std::vector<std::size_t> order(holding.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return scores[a] > scores[b]; });
    std::vector<std::size_t> result;
    result.reserve(order.size());
    for (std::size_t h : order)
        result.push_back(holding[h]);
    return result;
}

} // namespace lumera
