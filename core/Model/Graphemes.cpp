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
// character of its own, and so are the quotes, dashes and other punctuation of U+2010-U+2027
// and U+2030-U+205E, which typeset text is full of (a book's apostrophes are U+2019): the
// joiners, marks and controls around them lie outside those ranges. Most texts need no break
// rules at all. Every run of an import is counted, so the look goes eight units at a time.
constexpr char16_t lastSimple = 0x2FF;
constexpr char16_t punctuation = 0x2010, lastPunctuation = 0x2027;
constexpr char16_t morePunctuation = 0x2030, lastMorePunctuation = 0x205E;

bool isSimpleUnit(char16_t c) {
    return (c <= lastSimple && c != u'\r') || (c >= punctuation && c <= lastPunctuation) ||
           (c >= morePunctuation && c <= lastMorePunctuation);
}

bool isSimple(QStringView text) {
    const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype size = text.size();
    qsizetype at = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i carriageReturn = _mm_set1_epi16(u'\r');
    // Units from `first` to `last`: shifted down by `first` (wrapping), a saturating
    // subtraction leaves zero exactly for those.
    const auto within = [&](__m128i chars, char16_t first, char16_t last) {
        const __m128i shifted = _mm_sub_epi16(chars, _mm_set1_epi16(short(first)));
        return _mm_cmpeq_epi16(_mm_subs_epu16(shifted, _mm_set1_epi16(short(last - first))), zero);
    };
    for (; at + 8 <= size; at += 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + at));
        const __m128i low = _mm_andnot_si128(_mm_cmpeq_epi16(chars, carriageReturn), within(chars, 0, lastSimple));
        const __m128i simple = _mm_or_si128(low, _mm_or_si128(within(chars, punctuation, lastPunctuation),
                                                              within(chars, morePunctuation, lastMorePunctuation)));
        if (_mm_movemask_epi8(simple) != 0xFFFF) return false;
    }
#endif
    return std::all_of(units + at, units + size, isSimpleUnit);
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
