/*
 * Searches and compares texts in decomposed form while reporting places in the original. The
 * constructor cuts the text into pieces that decompose independently and records for every
 * decomposed unit the piece it came from; occurrences searches the decomposed copy and maps
 * matches back through that record. nfd_ and origin_ must stay equally long.
 */
#include "Reading/CanonicalText.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

namespace lumera {

namespace {

// The instance belongs to ICU and must not be deleted. Null when ICU cannot provide it.
const icu::Normalizer2* nfd() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* instance = icu::Normalizer2::getNFDInstance(status);
    return U_SUCCESS(status) ? instance : nullptr;
}

icu::UnicodeString icuText(const QString& text, qsizetype start, qsizetype end) {
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()) + start,
                              static_cast<int32_t>(end - start));
}

QString qtText(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// Decomposes one stretch of `text`; falls back to the stretch itself should ICU refuse.
QString decompose(const QString& text, qsizetype start, qsizetype end) {
    const icu::Normalizer2* normalizer = nfd();
    if (!normalizer) return text.mid(start, end - start);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString result = normalizer->normalize(icuText(text, start, end), status);
    if (U_FAILURE(status)) return text.mid(start, end - start);
    return qtText(result);
}

} // namespace

CanonicalText::CanonicalText(const QString& text) {
    const icu::Normalizer2* normalizer = nfd();
    const auto* units = reinterpret_cast<const UChar*>(text.utf16());
    const qsizetype length = text.size();
    // Cut the text where decomposition cannot reach across (before each starter), so that
    // each piece of the decomposed text knows which piece of the original it came from.
    qsizetype segmentStart = 0;
    qsizetype at = 0;
    // Ends a piece. All its units share one span: "é" as one code point gives two units, both
    // mapped to a span of length 1.
    auto flush = [&](qsizetype end) {
        if (end <= segmentStart) return;
        if (end - segmentStart == 1 && units[segmentStart] < 0xC0) {
            // Below U+00C0 nothing decomposes: the common case skips ICU.
            nfd_ += QChar(units[segmentStart]);
            origin_.push_back({segmentStart, end});
            segmentStart = end;
            return;
        }
        const QString piece = decompose(text, segmentStart, end);
        nfd_ += piece;
        origin_.insert(origin_.end(), piece.size(), Span{segmentStart, end});
        segmentStart = end;
    };
    while (at < length) {
        const qsizetype here = at;
        UChar32 c;
        U16_NEXT(units, at, length, c);
        // Without a normalizer every code point becomes its own piece, so plain search still
        // works.
        if (here > 0 && (!normalizer || normalizer->hasBoundaryBefore(c))) flush(here);
    }
    // The loop closes a piece only on meeting the next, so the last is closed here.
    flush(length);
}

std::vector<CanonicalText::Span> CanonicalText::occurrences(const QString& needle) const {
    std::vector<Span> found;
    const QString pattern = decomposed(needle);
    const qsizetype size = nfd_.size();
    if (pattern.isEmpty() || pattern.size() > size) return found;
    // The end of the text is tested first, since origin_ has no entry there. Searching "e" in "é"
    // fails here: the match would end between the letter and its accent.
    auto startsPiece = [&](qsizetype at) {
        return at == 0 || at == size || origin_[at].start != origin_[at - 1].start;
    };
    // Moving on by one unit finds overlaps: "aa" stands twice in "aaa".
    for (qsizetype at = nfd_.indexOf(pattern); at >= 0; at = nfd_.indexOf(pattern, at + 1)) {
        const qsizetype end = at + pattern.size();
        if (startsPiece(at) && startsPiece(end))
            found.push_back({origin_[at].start, origin_[end - 1].end});
    }
    return found;
}

QString CanonicalText::decomposed(const QString& text) {
    return decompose(text, 0, text.size());
}

bool CanonicalText::equal(const QString& a, const QString& b) {
    // Identical texts skip the decomposition.
    return a == b || decomposed(a) == decomposed(b);
}

} // namespace lumera
