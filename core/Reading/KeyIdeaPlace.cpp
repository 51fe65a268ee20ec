#include "Reading/KeyIdeaPlace.h"

#include "Reading/PassageSearch.h"
#include "Reading/PorterStemmer.h"
#include "Reading/TextFolding.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <vector>

namespace lumera::KeyIdeaPlace {

namespace {

constexpr qsizetype fewestQuotedWords = 3;
constexpr qsizetype fewestStemCharacters = 3;
constexpr int fewestSharedStems = 2;

// The text folded for case and diacritics and split at every character that is not a
// letter, mark or number; repeats kept, empty pieces dropped.
QStringList words(const QString& text) {
    const QString folded = TextFolding::folded(text);
    QStringList result;
    qsizetype start = -1;
    for (qsizetype i = 0; i < folded.size();) {
        char32_t c = folded[i].unicode();
        qsizetype units = 1;
        if (folded[i].isHighSurrogate() && i + 1 < folded.size() &&
            folded[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(folded[i], folded[i + 1]);
            units = 2;
        }
        bool inWord = TextFolding::isAlphanumeric(c);
        if (inWord && start < 0) start = i;
        if (!inWord && start >= 0) {
            result.append(folded.sliced(start, i - start));
            start = -1;
        }
        i += units;
    }
    if (start >= 0) result.append(folded.sliced(start));
    return result;
}

qsizetype characterCount(const QString& word) {
    bool ascii = std::all_of(word.begin(), word.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) return word.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

// The stems of the text's content words: words of 3 characters or more that are not stop
// words. Repeats are kept; callers count each stem once.
std::vector<QString> stems(const QString& text) {
    std::vector<QString> result;
    const QSet<QString>& stop = PassageSearch::stopWords();
    for (const QString& word : words(text)) {
        if (characterCount(word) < fewestStemCharacters || stop.contains(word)) continue;
        result.push_back(PorterStemmer::stem(word));
    }
    return result;
}

QString plain(const QStringList& words) {
    return words.join(QLatin1Char(' '));
}

} // namespace

std::optional<int> sentenceForQuote(const QString& quote,
                                    std::span<const ReadingPlan::Sentence> among) {
    const QStringList quoted = words(quote);
    if (quoted.size() < fewestQuotedWords) return std::nullopt;
    const QString needle = plain(quoted);
    std::vector<QString> texts;
    texts.reserve(among.size());
    for (const ReadingPlan::Sentence& sentence : among)
        texts.push_back(plain(words(sentence.text)));
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i].startsWith(needle)) return among[i].index;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i].contains(needle)) return among[i].index;
    return std::nullopt;
}

std::optional<int> sentenceForIdea(const QString& idea,
                                   std::span<const ReadingPlan::Sentence> among) {
    // Each distinct stem of the idea, numbered, so that a sentence counts it once.
    QHash<QString, int> ideaStems;
    for (const QString& stem : stems(idea))
        ideaStems.insert(stem, int(ideaStems.size()));
    if (ideaStems.size() < fewestSharedStems) return std::nullopt;
    std::optional<int> best;
    int bestShared = 0;
    std::vector<std::size_t> seenIn(std::size_t(ideaStems.size()), among.size());
    for (std::size_t position = 0; position < among.size(); ++position) {
        const ReadingPlan::Sentence& sentence = among[position];
        int shared = 0;
        for (const QString& stem : stems(sentence.text)) {
            auto found = ideaStems.constFind(stem);
            if (found == ideaStems.constEnd()) continue;
            std::size_t& seen = seenIn[std::size_t(*found)];
            if (seen == position) continue;
            seen = position;
            ++shared;
        }
        if (shared >= fewestSharedStems && shared > bestShared) {
            best = sentence.index;
            bestShared = shared;
        }
    }
    return best;
}

} // namespace lumera::KeyIdeaPlace
