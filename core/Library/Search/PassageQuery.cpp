/*
 * Turns a typed question into a full-text MATCH expression plus the parts it was built from.
 * query() parses the date first, cuts the remaining text into terms, sends single words through
 * meaningful() and keeps quoted phrases whole. bare() gives stop-word and length tests one normal
 * form, while the searched text mostly stays as typed. ftsString() quotes each piece before it is
 * joined, so operators such as OR come only from this code.
 */
#include "Library/Search/PassageQuery.h"

#include "Library/Search/LibrarySearch.h"
#include "Model/Graphemes.h"
#include "Reading/PassageSearch.h"

#include <QStringList>
#include <algorithm>
#include <unicode/uchar.h>

namespace lumera::PassageSearch {

namespace {

// A scalar has one general category, which the macro turns into a single bit, so one AND tests all
// punctuation and symbol categories together.
bool isPunctuationOrSymbol(char32_t scalar) {
    const int32_t mask = U_GC_P_MASK | U_GC_S_MASK;
    return (U_GET_GC_MASK(UChar32(scalar)) & mask) != 0;
}

// The endings of a contraction that leave the word before them.
bool isDroppedEnding(const QString& tail) {
    static const QStringList endings{"s", "re", "ve", "ll", "d", "m"};
    return endings.contains(tail);
}

} // namespace

std::optional<Scope> Scope::fromRawValue(const QString& text) {
    if (text == QLatin1String("library")) return Scope(library);
    if (text == QLatin1String("read")) return Scope(read);
    return std::nullopt;
}

QString Scope::rawValue() const {
    return value_ == library ? QStringLiteral("library") : QStringLiteral("read");
}

QString Scope::title() const {
    return value_ == library ? QStringLiteral("All") : QStringLiteral("Read");
}

QString bare(const QString& word) {
    const std::u32string scalars = word.toStdU32String();
    std::size_t begin = 0;
    std::size_t end = scalars.size();
    while (begin < end && isPunctuationOrSymbol(scalars[begin]))
        ++begin;
    // Stopping at begin keeps the length from going negative: a word of punctuation alone gives an
    // empty string.
    while (end > begin && isPunctuationOrSymbol(scalars[end - 1]))
        --end;
    return QString::fromStdU32String(scalars.substr(begin, end - begin)).toLower();
}

bool isPrefix(const QString& word) {
    for (QChar unit : word)
        if (unit.unicode() > 0x7F) return true;
    // Counted in graphemes, not UTF-16 units: "ox" is matched whole, "oxe" as a prefix. A single
    // "é" has already returned true above.
    return Graphemes::count(word) > 2;
}

std::optional<QString> meaningful(const QString& word) {
    QString remaining = bare(word);
    // The typographic apostrophe becomes the ASCII one, so both spellings of a contraction take
    // the same path below.
    remaining.replace(QChar(0x2019), QLatin1Char('\''));
    bool shortened = false;
    if (const qsizetype apostrophe = remaining.lastIndexOf(QLatin1Char('\'')); apostrophe >= 0) {
        const QString head = remaining.left(apostrophe);
        const QString tail = remaining.mid(apostrophe + 1);
        // "don't" splits into "don" and "t" and is dropped whole; "whale's" goes on and becomes
        // "whale".
        if (tail == QLatin1String("t") && head.endsWith(QLatin1Char('n'))) return std::nullopt;
        if (isDroppedEnding(tail)) {
            remaining = head;
            shortened = true;
        }
    }
    // Tested after the cut, so a stop word carrying an ending is dropped too. A word that was not
    // shortened is returned as typed, with its case and outer punctuation.
    if (stopWords().contains(remaining)) return std::nullopt;
    return shortened ? remaining : word;
}

QString ftsString(const QString& text) {
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QString termsExpression(const std::vector<QString>& terms) {
    QStringList written;
    // The star stands outside the quotes, where FTS5 reads it as a prefix mark: whale and ox give
    // "whale"* OR "ox". Length is judged on the bare word, so outer punctuation cannot make a
    // short word a prefix.
    for (const QString& term : terms)
        written.append(ftsString(term) + (isPrefix(bare(term)) ? QStringLiteral("*") : QString()));
    return written.join(QStringLiteral(" OR "));
}

std::optional<Query> query(const QString& question, Date now, const Calendar& calendar) {
    const PassageDates::Parsed dated = PassageDates::parse(question, now, calendar);
    std::vector<LibrarySearch::Term> kept;
    for (LibrarySearch::Term& term : LibrarySearch::terms(LibrarySearch::cleaned(dated.text)))
        if (LibrarySearch::hasToken(term.text)) kept.push_back(std::move(term));

    Query made;
    made.interval = dated.interval;
    made.dateWords = dated.words;
    for (const LibrarySearch::Term& term : kept) {
        if (term.isPhrase) {
            made.phrases.push_back(term.text);
        } else if (auto word = meaningful(term.text)) {
            if (std::find(made.terms.begin(), made.terms.end(), *word) == made.terms.end())
                made.terms.push_back(*word);
        }
    }
    if (made.terms.empty() && made.phrases.empty()) {
        if (kept.empty()) {
            // With no words left, a date alone is still a query; its fts stays empty.
            if (!made.interval) return std::nullopt;
            return made;
        }
        // Nothing but stop words: the words are searched together as they stand.
        QStringList words;
        for (const LibrarySearch::Term& term : kept)
            words.append(term.text);
        made.phrases.push_back(words.join(QLatin1Char(' ')));
    }
    if (!made.phrases.empty()) {
        QStringList written;
        for (const QString& phrase : made.phrases)
            written.append(ftsString(phrase));
        // Once there is a phrase, every phrase must match and the single words stay out of the
        // expression, though made.terms still carries them.
        made.fts = written.join(QStringLiteral(" AND "));
    } else {
        made.fts = termsExpression(made.terms);
    }
    return made;
}

} // namespace lumera::PassageSearch
