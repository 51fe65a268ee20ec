#include "Model/Graphemes.h"

#include <algorithm>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
// character of its own; most texts need no break rules at all. Every run of an import is
// counted, so the look goes eight units at a time.
bool isSimple(QStringView text) {
    const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype size = text.size();
    qsizetype at = 0;
#ifdef __SSE2__
    const __m128i lastSimple = _mm_set1_epi16(0x2FF);
    const __m128i carriageReturn = _mm_set1_epi16(u'\r');
    for (; at + 8 <= size; at += 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + at));
        // Saturating subtraction leaves zero exactly for units up to U+02FF.
        const __m128i beyond = _mm_subs_epu16(chars, lastSimple);
        const __m128i bad = _mm_or_si128(_mm_cmpeq_epi16(chars, carriageReturn),
                                         _mm_xor_si128(_mm_cmpeq_epi16(beyond, _mm_setzero_si128()),
                                                       _mm_set1_epi16(-1)));
        if (_mm_movemask_epi8(bad) != 0) return false;
    }
#endif
    return std::all_of(units + at, units + size,
                       [](char16_t c) { return c < 0x300 && c != u'\r'; });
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

bool unitsAreCharacters(QStringView text) {
    return isSimple(text);
}

} // namespace lumera::Graphemes
