#include "Reading/KeyIdeaPlace.h"

#include "Model/Graphemes.h"
#include "Reading/PassageSearch.h"
#include "Reading/PorterStemmer.h"
#include "Reading/TextFolding.h"

#include <QStringList>
#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace lumera::KeyIdeaPlace {

namespace {

constexpr qsizetype fewestQuotedWords = 3;
constexpr qsizetype fewestStemCharacters = 3;
constexpr int fewestSharedStems = 2;

// Calls `take` with each plain word of the text, in order, repeats included: the text
// folded for case and diacritics and split at every character that is not a letter, mark or
// number. The words are views into the folded text, which lives only for the call.
template <class Take> void forEachWord(const QString& text, Take&& take) {
    const QString folded = TextFolding::folded(text);
    const QStringView view(folded);
    qsizetype start = -1;
    for (qsizetype i = 0; i < view.size();) {
        char32_t c = view[i].unicode();
        qsizetype units = 1;
        if (view[i].isHighSurrogate() && i + 1 < view.size() && view[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(view[i], view[i + 1]);
            units = 2;
        }
        const bool inWord = TextFolding::isAlphanumeric(c);
        if (inWord && start < 0) start = i;
        if (!inWord && start >= 0) {
            take(view.sliced(start, i - start));
            start = -1;
        }
        i += units;
    }
    if (start >= 0) take(view.sliced(start));
}

QStringList words(const QString& text) {
    QStringList result;
    forEachWord(text, [&result](QStringView word) { result.append(word.toString()); });
    return result;
}

bool isAscii(QStringView word) {
    return std::all_of(word.begin(), word.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Words are compared as UTF-8, where a short ASCII word needs no allocation.
std::string utf8(QStringView word) {
    if (!isAscii(word)) return word.toUtf8().toStdString();
    std::string bytes(std::size_t(word.size()), '\0');
    for (qsizetype i = 0; i < word.size(); ++i)
        bytes[std::size_t(i)] = char(word[i].unicode());
    return bytes;
}

const std::unordered_set<std::string>& stopWords() {
    static const std::unordered_set<std::string> words = [] {
        std::unordered_set<std::string> made;
        for (const QString& word : PassageSearch::stopWords())
            made.insert(word.toStdString());
        return made;
    }();
    return words;
}

// The stems of the text's content words: words of 3 characters or more that are not stop
// words. Repeats are kept; callers count each stem once. With `firsts`, only words that
// begin with one of its characters are stemmed: a stem begins as its word does, so no other
// word can give a stem that begins with one of them.
std::vector<std::string> stems(const QString& text, std::optional<QStringView> firsts = {}) {
    std::vector<std::string> result;
    const std::unordered_set<std::string>& stop = stopWords();
    forEachWord(text, [&](QStringView word) {
        if (firsts && !firsts->contains(word.front())) return;
        if (Graphemes::count(word) < fewestStemCharacters) return;
        std::string bytes = utf8(word);
        if (!stop.contains(bytes)) result.push_back(PorterStemmer::stem(bytes));
    });
    return result;
}

QString plain(const QStringList& words) {
    return words.join(QLatin1Char(' '));
}

} // namespace

std::optional<int> sentenceForQuote(const QString& quote, const ReadingPlan& plan,
                                    std::span<const ReadingPlan::Sentence> among) {
    const QStringList quoted = words(quote);
    if (quoted.size() < fewestQuotedWords) return std::nullopt;
    const QString needle = plain(quoted);
    std::vector<QString> texts;
    texts.reserve(among.size());
    for (const ReadingPlan::Sentence& sentence : among)
        texts.push_back(plain(words(plan.text(sentence))));
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i].startsWith(needle)) return among[i].index;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i].contains(needle)) return among[i].index;
    return std::nullopt;
}

std::optional<int> sentenceForIdea(const QString& idea, const ReadingPlan& plan,
                                   std::span<const ReadingPlan::Sentence> among) {
    // Each distinct stem of the idea, numbered, so that a sentence counts it once.
    std::unordered_map<std::string, std::size_t> ideaStems;
    for (std::string& stem : stems(idea)) {
        const std::size_t number = ideaStems.size();
        ideaStems.emplace(std::move(stem), number); // a repeat keeps its first number
    }
    if (ideaStems.size() < std::size_t(fewestSharedStems)) return std::nullopt;
    QString firsts;
    for (const auto& [stem, number] : ideaStems)
        firsts += QString::fromUtf8(stem).front();
    std::optional<int> best;
    int bestShared = 0;
    std::vector<std::size_t> seenIn(std::size_t(ideaStems.size()), among.size());
    for (std::size_t position = 0; position < among.size(); ++position) {
        const ReadingPlan::Sentence& sentence = among[position];
        int shared = 0;
        for (const std::string& stem : stems(plan.text(sentence), firsts)) {
            auto found = ideaStems.find(stem);
            if (found == ideaStems.end()) continue;
            std::size_t& seen = seenIn[found->second];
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
