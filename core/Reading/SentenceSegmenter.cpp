#include "Reading/SentenceSegmenter.h"

#include <QHash>
#include <QSet>
#include <unicode/ubrk.h>
#include <unicode/utext.h>

namespace lumera {

namespace {

// Capitalised words that usually open a sentence rather than continue a name, so that
// "plan A. Then we left" still ends after "A.".
const QSet<QString>& sentenceOpeners() {
    static const QSet<QString> words = {
        "A",       "After",   "Again", "All",   "Also",  "Although", "An",    "And",   "Are",
        "As",      "At",      "Be",    "Because", "Before", "Both",  "But",   "By",    "Can",
        "Could",   "Do",      "Each",  "Either", "Every", "Finally", "For",   "From",  "He",
        "Her",     "Here",    "His",   "How",   "However", "I",      "If",    "In",    "Is",
        "It",      "Its",     "Later", "Let",   "Many",  "May",      "Might", "Most",  "Must",
        "My",      "Neither", "No",    "Not",   "Now",   "Of",       "On",    "Once",  "One",
        "Or",      "Our",     "She",   "Should", "Since", "So",      "Some",  "Still", "Such",
        "That",    "The",     "Their", "Then",  "There", "These",    "They",  "This",  "Those",
        "Thus",    "To",      "Was",   "We",    "Were",  "What",     "When",  "Which", "While",
        "Who",     "Why",     "Will",  "With",  "Would", "Yes",      "Yet",   "You",   "Your",
    };
    return words;
}

bool isGap(QChar c) {
    return c == u' ' || c == u'\t' || c == QChar::Nbsp;
}

// The full stop before the spaces that end at `boundary`, when those spaces hold no line
// break; -1 otherwise.
qsizetype stopBefore(const QString& text, qsizetype boundary) {
    qsizetype dot = boundary - 1;
    while (dot >= 0 && isGap(text[dot])) --dot;
    if (dot == boundary - 1 || dot < 1 || text[dot] != u'.') return -1;
    return dot;
}

// Whether the word at `boundary` goes on with a name: a capitalised word that is an initial
// or not a usual sentence opener.
bool nameFollows(const QString& text, qsizetype boundary) {
    qsizetype end = boundary;
    while (end < text.size() && text[end].isLetter()) ++end;
    if (end == boundary || !text[boundary].isUpper()) return false;
    const QString next = text.mid(boundary, end - boundary);
    if (next.size() == 1 && end < text.size() && text[end] == u'.') return true;
    return !sentenceOpeners().contains(next);
}

// True when the sentence end that ICU put at `boundary` follows an initial ("Eric A.",
// "J. R. R.", "U.S.") and the next word goes on with a name: a single capital letter that is
// not inside a word, its full stop, spaces without a line break, then a name.
bool continuesAfterInitial(const QString& text, qsizetype boundary) {
    const qsizetype dot = stopBefore(text, boundary);
    if (dot < 0) return false;
    const QChar letter = text[dot - 1];
    if (!letter.isUpper()) return false;
    if (dot >= 2 && text[dot - 2].isLetterOrNumber()) return false;
    return nameFollows(text, boundary);
}

// What may follow an abbreviation's full stop without ending the sentence.
enum class Goes { name, number, anything };

// Abbreviations that stand before a name or a number far more often than at a sentence's end.
const QHash<QString, Goes>& abbreviations() {
    static const QHash<QString, Goes> words = {
        {"Dr", Goes::name},     {"Mr", Goes::name},    {"Mrs", Goes::name}, {"Ms", Goes::name},
        {"Prof", Goes::name},   {"St", Goes::name},    {"No", Goes::number}, {"Fig", Goes::number},
        {"etc", Goes::number}, {"vs", Goes::anything},
    };
    return words;
}

// True when the sentence end that ICU put at `boundary` follows one of the abbreviations, its
// full stop and spaces without a line break, and the next word is what it stands before: a
// name after a title, a digit after "No.", any word after "vs.". ICU itself goes on before a
// lower-case word.
bool continuesAfterAbbreviation(const QString& text, qsizetype boundary) {
    const qsizetype dot = stopBefore(text, boundary);
    if (dot < 0) return false;
    qsizetype start = dot;
    while (start > 0 && text[start - 1].isLetter()) --start;
    if (start == dot || (start > 0 && text[start - 1].isLetterOrNumber())) return false;
    const auto found = abbreviations().constFind(text.mid(start, dot - start));
    if (found == abbreviations().constEnd()) return false;
    switch (*found) {
    case Goes::name:
        return nameFollows(text, boundary);
    case Goes::number:
        return text[boundary].isDigit();
    case Goes::anything:
        return text[boundary].isLetterOrNumber();
    }
    return false;
}

} // namespace

SentenceSegmenter::SentenceSegmenter() {
    UErrorCode status = U_ZERO_ERROR;
    iterator = ubrk_open(UBRK_SENTENCE, "", nullptr, 0, &status); // "" is the root locale
    if (U_FAILURE(status)) {
        ubrk_close(iterator);
        iterator = nullptr;
    }
}

SentenceSegmenter::~SentenceSegmenter() {
    ubrk_close(iterator);
}

std::vector<TextRange> SentenceSegmenter::ranges(const QString& text) {
    std::vector<TextRange> result;
    if (text.isEmpty()) return result;
    // The iterator reads the QString's own UTF-16 buffer in place: no copy per block.
    UErrorCode status = U_ZERO_ERROR;
    UText buffer = UTEXT_INITIALIZER;
    UText* utext = utext_openUChars(&buffer, reinterpret_cast<const UChar*>(text.utf16()),
                                    text.size(), &status);
    if (iterator && U_SUCCESS(status)) ubrk_setUText(iterator, utext, &status);
    if (!iterator || U_FAILURE(status)) {
        // Without ICU's rules the whole text is one sentence.
        utext_close(utext);
        result.push_back({0, text.size()});
        return result;
    }
    qsizetype start = ubrk_first(iterator);
    for (qsizetype end = ubrk_next(iterator); end != UBRK_DONE; end = ubrk_next(iterator)) {
        // ICU's root rules end a sentence after every capital and full stop before a
        // capital; an initial inside a name, or a title before one, is not an end.
        if (end < text.size() && (continuesAfterInitial(text, end) || continuesAfterAbbreviation(text, end)))
            continue;
        result.push_back({start, end - start});
        start = end;
    }
    utext_close(utext);
    return result;
}

} // namespace lumera
