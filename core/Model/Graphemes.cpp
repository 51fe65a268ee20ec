#include "Model/Graphemes.h"

#include <algorithm>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

namespace lumera::Graphemes {

namespace {

// One iterator per thread: making one costs far more than walking a short text with it.
icu::BreakIterator* characterBreaks() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return iterator.get();
}

// Below U+0300 every unit but a carriage return (which joins a following line feed) is a
// character of its own; most texts need no break rules at all.
bool isSimple(QStringView text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x300 && c != u'\r'; });
}

} // namespace

std::vector<qsizetype> bounds(QStringView text) {
    std::vector<qsizetype> result;
    result.reserve(std::size_t(text.size()) + 1);
    icu::BreakIterator* iterator = isSimple(text) ? nullptr : characterBreaks();
    if (!iterator) { // simple text, or no break data: code points
        for (qsizetype i = 0; i < text.size();
             i += text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1)
            result.push_back(i);
        result.push_back(text.size());
        return result;
    }
    const icu::UnicodeString alias(false, reinterpret_cast<const UChar*>(text.utf16()),
                                   int32_t(text.size()));
    iterator->setText(alias);
    for (int32_t at = iterator->first(); at != icu::BreakIterator::DONE; at = iterator->next())
        result.push_back(at);
    if (result.empty()) result.push_back(0);
    return result;
}

qsizetype count(QStringView text) {
    if (isSimple(text)) return text.size();
    return qsizetype(bounds(text).size()) - 1;
}

} // namespace lumera::Graphemes
