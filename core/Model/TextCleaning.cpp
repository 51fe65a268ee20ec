#include "Model/TextCleaning.h"

#include "Model/Graphemes.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <unicode/uchar.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace lumera {

namespace {

bool isInvisible(char32_t c) {
    return std::find(TextCleaning::invisibles.begin(), TextCleaning::invisibles.end(), c) !=
           TextCleaning::invisibles.end();
}

// Below U+0300 every character stands alone as a user-perceived character, carriage return
// plus line feed aside (white space either way), so text made only of them needs no breaker.
// The soft hyphen is the one invisible character there.
constexpr char16_t firstJoining = 0x0300;
constexpr char16_t softHyphen = 0x00AD;
static_assert(std::count_if(TextCleaning::invisibles.begin(), TextCleaning::invisibles.end(),
                            [](char32_t c) { return c < firstJoining; }) == 1);

bool isWhiteSpaceScalar(char32_t c) {
    return u_hasBinaryProperty(UChar32(c), UCHAR_WHITE_SPACE);
}

bool isSimpleSpace(char16_t u) {
    return u == u' ' || (u >= 0x09 && u <= 0x0D) || (u >= 0x80 && isWhiteSpaceScalar(u));
}

#ifdef __SSE2__
// How far printable ASCII with single spaces runs from the start, eight characters at a time:
// the usual text, which needs no character-by-character look. `after` carries whether the
// last character counted was a space.
qsizetype plainAsciiPrefix(const char16_t* text, qsizetype size, bool& after) {
    const __m128i space = _mm_set1_epi16(0x20);
    const __m128i printableSpan = _mm_set1_epi16(0x7E - 0x20 + 1);
    qsizetype at = 0;
    for (; at + 8 <= size; at += 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        // From the space to U+007F, tested as one unsigned range.
        const __m128i beyond = _mm_subs_epu16(_mm_sub_epi16(chars, space), printableSpan);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(beyond, _mm_setzero_si128())) != 0xFFFF) break;
        const __m128i spaces = _mm_cmpeq_epi16(chars, space);
        const unsigned lanes = unsigned(_mm_movemask_epi8(_mm_packs_epi16(spaces, spaces))) & 0xFF;
        if (lanes & ((lanes << 1) | unsigned(after))) break; // two spaces in a row
        after = (lanes & 0x80) != 0;
    }
    // The last few characters in one more look, overlapping the ones before: those passed
    // already pass again.
    if (at < size && at + 8 > size && at >= 8) {
        const qsizetype last = size - 8;
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + last));
        const __m128i beyond = _mm_subs_epu16(_mm_sub_epi16(chars, space), printableSpan);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(beyond, _mm_setzero_si128())) != 0xFFFF) return at;
        const __m128i spaces = _mm_cmpeq_epi16(chars, space);
        const unsigned lanes = unsigned(_mm_movemask_epi8(_mm_packs_epi16(spaces, spaces))) & 0xFF;
        if (lanes & ((lanes << 1) | unsigned(text[last - 1] == u' '))) return at;
        after = (lanes & 0x80) != 0;
        return size;
    }
    return at;
}
#endif

// Whether the text is made only of characters below U+0300; then it is cleaned where it lies.
bool cleanSimpleText(QString& text, bool& afterSpace) {
    // Most text is clean already and is kept as it is, untouched.
    bool clean = true;
    bool after = afterSpace;
    qsizetype start = 0;
#ifdef __SSE2__
    start = plainAsciiPrefix(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), after);
#endif
    for (const QChar c : QStringView(text).mid(start)) {
        const char16_t u = c.unicode();
        if (u >= firstJoining) return false;
        const bool space = isSimpleSpace(u);
        if (u == softHyphen || (space && (u != u' ' || after))) clean = false;
        after = space;
    }
    if (clean) {
        afterSpace = after;
        return true;
    }
    QString cleaned;
    cleaned.reserve(text.size());
    for (const QChar c : std::as_const(text)) {
        const char16_t u = c.unicode();
        if (u == softHyphen) continue;
        if (isSimpleSpace(u)) {
            if (!afterSpace) cleaned += QChar(u' ');
            afterSpace = true;
            continue;
        }
        cleaned += c;
        afterSpace = false;
    }
    text = std::move(cleaned);
    return true;
}

// Cleans one run's text where it lies, carrying whether the last character taken was white
// space.
void cleanText(QString& text, bool& afterSpace) {
    if (cleanSimpleText(text, afterSpace)) return;
    QString cleaned;
    cleaned.reserve(text.size());
    const std::vector<qsizetype> bounds = Graphemes::bounds(text);
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        const qsizetype start = bounds[i], end = bounds[i + 1];
        const char32_t first = text.at(start).isHighSurrogate() && end - start > 1
                                   ? QChar::surrogateToUcs4(text.at(start), text.at(start + 1))
                                   : text.at(start).unicode();
        const qsizetype firstLength = first > 0xFFFF ? 2 : 1;
        if (end - start == firstLength && isInvisible(first)) continue;
        if (isWhiteSpaceScalar(first)) {
            if (!afterSpace) cleaned += QChar(u' ');
            afterSpace = true;
            continue;
        }
        cleaned += QStringView(text).mid(start, end - start);
        afterSpace = false;
    }
    text = std::move(cleaned);
}

} // namespace

namespace TextCleaning {

std::vector<Run> normalize(const std::vector<Run>& runs) {
    return normalize(std::vector<Run>(runs));
}

std::vector<Run> normalize(std::vector<Run>&& runs) {
    // Cleaned where they lie: a run taken is moved down over the ones dropped or merged.
    std::size_t kept = 0;
    bool afterSpace = true;
    for (Run& run : runs) {
        cleanText(run.text, afterSpace);
        if (run.text.isEmpty()) continue;
        if (kept > 0 && runs[kept - 1].marks == run.marks && runs[kept - 1].url == run.url) {
            runs[kept - 1].text += run.text;
            continue;
        }
        Run& slot = runs[kept++];
        if (&slot != &run) slot = std::move(run);
    }
    runs.erase(runs.begin() + std::ptrdiff_t(kept), runs.end());
    while (!runs.empty()) {
        QString& last = runs.back().text;
        qsizetype end = last.size();
        while (end > 0 && last.at(end - 1) == QChar(u' '))
            --end;
        last.truncate(end);
        if (!last.isEmpty()) break;
        runs.pop_back();
    }
    // A paragraph of many lines comes in as many runs and leaves as a few: the document keeps
    // its runs, and their joined texts, without the room they were gathered in.
    runs.shrink_to_fit();
    for (Run& run : runs)
        if (run.text.capacity() - run.text.size() > run.text.size() / 8) run.text.squeeze();
    return std::move(runs);
}

QString collapse(const QString& text) {
    QString joined;
    for (const Run& run : normalize({Run{text}}))
        joined += run.text;
    return joined;
}

} // namespace TextCleaning

} // namespace lumera
