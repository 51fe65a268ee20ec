/*
 * Builds two fixed word sets on first use and hands out references to them, which stay valid until
 * the program's statics are destroyed. The sets differ in what they hold: one has whole words as
 * written, the other has what PorterStemmer::stem() makes of a word list. A lookup in the second
 * therefore has to stem its word first.
 */
#include "Reading/PassageSearch.h"

#include "Reading/PorterStemmer.h"

namespace lumera::PassageSearch {

namespace {

// Nothing here is stemmed, so each form has to be listed by itself, as with "get", "gets",
// "getting" and "got". The lookup is exact, so words must be in lower case.
QSet<QString> makeStopWords() {
    return {
        "a",       "about",   "above",   "after",   "again", "all",     "am",    "an",     "and",
        "any",     "are",     "as",      "at",      "be",    "because", "been",  "before", "being",
        "below",   "between", "both",    "but",     "by",    "can",     "could", "did",    "do",
        "does",    "doing",   "down",    "during",  "each",  "ever",    "few",   "for",    "from",
        "further", "get",     "gets",    "getting", "got",   "had",     "has",   "have",   "having",
        "he",      "her",     "here",    "hers",    "him",   "his",     "how",   "i",      "if",
        "in",      "into",    "is",      "it",      "its",   "itself",  "just",  "me",     "more",
        "most",    "much",    "my",      "no",      "nor",   "not",     "now",   "of",     "off",
        "on",      "once",    "only",    "or",      "other", "our",     "out",   "over",   "own",
        "read",    "really",  "said",    "same",    "she",   "should",  "so",    "some",   "such",
        "than",    "that",    "the",     "their",   "them",  "then",    "there", "these",  "they",
        "this",    "those",   "through", "to",      "too",   "under",   "until", "up",     "very",
        "was",     "we",      "were",    "what",    "when",  "where",   "which", "while",  "who",
        "whom",    "why",     "will",    "with",    "would", "you",     "your"};
}

// One literal, split at white space, as the list has always been kept.
constexpr const char* commonWords =
    "able always around away back bad become began best better big both bring call came certain "
    "come course day different done early else end enough even ever every far feel few find "
    "first following found four full general give given go goes going gone good great half hand "
    "happen happened hard having head help high hold however important keep kept kind know known "
    "large last late later least left less let life line little long look lost lot made major "
    "make man many may mean might must near need never new next number often old once open order "
    "part people perhaps place point possible probably put quite rather real really right run say "
    "second see seem set several shall show side since small something sometimes start sure take "
    "tell thing think thought three thus time today together took toward try turn two until upon "
    "use used using usually want way well went whether whole within without work world year yet";

// The set can be smaller than the list, since forms with one stem merge: "use", "used" and "using"
// all become "us".
QSet<QString> makeCommonStems() {
    QSet<QString> stems;
    const QStringList words = QString::fromLatin1(commonWords).split(' ', Qt::SkipEmptyParts);
    // Going through the stemmer keeps the entries equal to what a search term turns into, even
    // where a stem is no word: "always" is stored as "alwai", so looking up "always" itself finds
    // nothing.
    for (const QString& word : words)
        stems.insert(PorterStemmer::stem(word));
    return stems;
}

} // namespace

// Function-local statics are made once, safely when several threads arrive together.
const QSet<QString>& stopWords() {
    static const QSet<QString> words = makeStopWords();
    return words;
}

const QSet<QString>& commonStems() {
    static const QSet<QString> stems = makeCommonStems();
    return stems;
}

} // namespace lumera::PassageSearch
