/*
 * Compares a query with passage text by folding both, splitting them into words and reducing the
 * words to stems. Matcher prepares the query's stems once and then answers for one passage after
 * another, while marks works on a single text and returns places in it. Both accept a longer word
 * for a stem that isPrefix allows.
 */
#include "Library/PassageMatcher.h"

#include "Reading/PorterStemmer.h"
#include "Reading/TextFolding.h"

#include <QSet>
#include <QTextBoundaryFinder>

namespace lumera::PassageSearch {

namespace {

std::vector<QString> stemsOf(const QString& text) {
    std::vector<QString> stems;
    for (const QString& word : words(text))
        stems.push_back(PorterStemmer::stem(word));
    return stems;
}

QString joined(const std::vector<QString>& words) {
    QString text;
    for (const QString& word : words) {
        if (!text.isEmpty()) text += QLatin1Char(' ');
        text += word;
    }
    return text;
}

} // namespace

// Collects runs of alphanumeric characters from the folded text: "Well-known 2" gives "well",
// "known" and "2". `start` is -1 between words.
std::vector<QString> words(const QString& text) {
    std::vector<QString> result;
    const QString folded = TextFolding::folded(text);
    qsizetype start = -1;
    qsizetype index = 0;
    while (index < folded.size()) {
        char32_t scalar = folded[index].unicode();
        qsizetype width = 1;
        // A surrogate pair is judged as one character and stepped over whole, so letters outside
        // the basic plane do not split a word.
        if (folded[index].isHighSurrogate() && index + 1 < folded.size() &&
            folded[index + 1].isLowSurrogate()) {
            scalar = QChar::surrogateToUcs4(folded[index], folded[index + 1]);
            width = 2;
        }
        if (TextFolding::isAlphanumeric(scalar)) {
            if (start < 0) start = index;
        } else if (start >= 0) {
            result.push_back(folded.mid(start, index - start));
            start = -1;
        }
        index += width;
    }
    // A word that reaches the end of the text has no separator after it to close it.
    if (start >= 0) result.push_back(folded.mid(start));
    return result;
}

Matcher::Matcher(Query query) : query_(std::move(query)) {
    for (const QString& term : query_.terms)
        wanted_.push_back(stemsOf(term));
    for (const QString& phrase : query_.phrases)
        phraseWords_.push_back(stemsOf(phrase));
}

// The returned reference points into the cache, and a later call may insert and move the entries;
// use it before calling again.
const QString& Matcher::stem(const QString& word) {
    auto found = stems_.find(word);
    if (found == stems_.end()) found = stems_.insert(word, PorterStemmer::stem(word));
    return *found;
}

std::vector<bool> Matcher::found(const QString& text) {
    std::vector<bool> flags;
    if (wanted_.empty() && phraseWords_.empty()) return flags;
    QSet<QString> present;
    // The stems are also kept as one string with a space on both sides of each, so that runs of
    // words can be found by a substring search.
    QString spaced = QStringLiteral(" ");
    for (const QString& word : words(text)) {
        const QString& stemmed = stem(word);
        present.insert(stemmed);
        spaced += stemmed + QLatin1Char(' ');
    }
    if (spaced.size() == 1) spaced += QLatin1Char(' ');
    for (const std::vector<QString>& wanted : wanted_) {
        // A term without any word still gets its flag, since callers match flags to terms by
        // position.
        if (wanted.empty()) {
            flags.push_back(false);
        } else if (wanted.size() == 1) {
            const QString& w = wanted.front();
            bool holds = present.contains(w);
            if (!holds && isPrefix(w))
                for (const QString& stemmed : present)
                    if (stemmed.startsWith(w)) {
                        holds = true;
                        break;
                    }
            flags.push_back(holds);
        } else {
            // A term that splits into several words must occur as a run. No space closes it, so
            // its last stem may be the start of a longer one: "well know" is found in " well known
            // ".
            flags.push_back(spaced.contains(QLatin1Char(' ') + joined(wanted)));
        }
    }
    // Phrases end with a space as well, so their last stem must match in full.
    for (const std::vector<QString>& phrase : phraseWords_)
        flags.push_back(!phrase.empty() &&
                        spaced.contains(QLatin1Char(' ') + joined(phrase) + QLatin1Char(' ')));
    return flags;
}

// Phrases are broken into their words here, so a phrase's word is marked wherever it stands, even
// outside the phrase.
std::vector<TextRange> marks(const Query& query, const QString& text) {
    std::vector<QString> wanted;
    for (const QString& term : query.terms)
        for (const QString& stemmed : stemsOf(term))
            wanted.push_back(stemmed);
    for (const QString& phrase : query.phrases)
        for (const QString& stemmed : stemsOf(phrase))
            wanted.push_back(stemmed);
    std::vector<TextRange> ranges;
    if (wanted.empty()) return ranges;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        // Boundaries are taken on the original text and folding is applied to each piece, so the
        // ranges stay valid for `text` even where folding changes the length.
        const QString piece = text.mid(start, end - start);
        const qsizetype from = start;
        start = end;
        const QString stemmed = PorterStemmer::stem(TextFolding::folded(piece));
        if (stemmed.isEmpty()) continue;
        for (const QString& w : wanted)
            if (stemmed == w || (isPrefix(w) && stemmed.startsWith(w))) {
                ranges.push_back({from, end - from});
                // One range per piece, even when several wanted stems match it.
                break;
            }
    }
    return ranges;
}

} // namespace lumera::PassageSearch
