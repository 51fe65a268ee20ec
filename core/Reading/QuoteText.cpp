/*
 * Finds a quote in source lines even where white space, line breaks or Unicode composition differ,
 * and maps the match back to places in those lines. Text and quote are both reduced to lists of
 * grapheme clusters with single spaces between words. Matching compares the composed keys, while
 * the places lead back to the original offsets. The lists run in parallel, so one index serves all
 * of them, and a Range is only meaningful for the object that produced it.
 */
#include "Reading/QuoteText.h"

#include "Model/Graphemes.h"

#include <algorithm>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace lumera {

namespace {

bool isWhitespace(QStringView character) {
    const char32_t first = QStringView(character).toUcs4().value(0);
    return u_hasBinaryProperty(UChar32(first), UCHAR_WHITE_SPACE);
}

QString composed(const QString& character) {
    // ASCII is already composed; most characters of source files are.
    const bool ascii = std::all_of(character.begin(), character.end(),
                                   [](QChar unit) { return unit.unicode() < 0x80; });
    if (ascii) return character;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return character;
    // This constructor borrows the UTF-16 buffer without copying, so character must outlive
    // source.
    const icu::UnicodeString source(false, reinterpret_cast<const UChar*>(character.utf16()),
                                    int32_t(character.size()));
    const icu::UnicodeString normal = nfc->normalize(source, status);
    if (U_FAILURE(status)) return character;
    return QString(reinterpret_cast<const QChar*>(normal.getBuffer()), normal.length());
}

} // namespace

QuoteText::QuoteText(const QStringList& lines)
    : QuoteText(std::span<const QString>(lines.constData(), std::size_t(lines.size()))) {}

QuoteText::QuoteText(std::span<const QString> lines) {
    bool pendingSpace = false;
    int k = 0;
    for (const QString& line : lines) {
        const std::vector<qsizetype> bounds = Graphemes::bounds(line);
        for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
            const qsizetype offset = bounds[i];
            const QString character = line.mid(offset, bounds[i + 1] - offset);
            if (isWhitespace(character)) {
                // White space is only noted here and written once a visible character follows, so
                // runs shrink to one space and none stands at the start or end. Lines "a  b" and
                // "c" give the keys a, space, b, space, c.
                pendingSpace = !characters.empty();
                continue;
            }
            if (pendingSpace) {
                characters.emplace_back(QStringLiteral(" "));
                keys_.emplace_back(QStringLiteral(" "));
                // A joined space may stand for several characters or a line break, so it has no
                // place of its own.
                places.emplace_back(std::nullopt);
            }
            keys_.push_back(composed(character));
            characters.push_back(character);
            places.push_back(Place{k, offset, bounds[i + 1]});
            pendingSpace = false;
        }
        // A line break is whitespace between the last character of a line and the next.
        pendingSpace = !characters.empty();
        ++k;
    }
}

std::optional<QuoteText::Range> QuoteText::firstRange(const QuoteText& quote) const {
    const std::size_t m = quote.keys_.size();
    const std::size_t n = keys_.size();
    // Besides the empty quote this rules out a longer one, for which the unsigned n - m below
    // would wrap round.
    if (m == 0 || m > n) return std::nullopt;
    for (std::size_t i = 0; i <= n - m; ++i) {
        if (keys_[i] != quote.keys_[0]) continue;
        if (std::equal(quote.keys_.begin() + 1, quote.keys_.end(), keys_.begin() + i + 1))
            return Range{qsizetype(i), qsizetype(i + m)};
    }
    return std::nullopt;
}

std::optional<int> QuoteText::line(Range range) const {
    for (qsizetype i = range.start; i < range.end; ++i)
        if (places[std::size_t(i)]) return places[std::size_t(i)]->line;
    return std::nullopt;
}

std::map<int, TextRange> QuoteText::ranges(Range range) const {
    std::map<int, std::pair<qsizetype, qsizetype>> spans; // line -> smallest start, largest end
    for (qsizetype i = range.start; i < range.end; ++i) {
        const std::optional<Place>& place = places[std::size_t(i)];
        if (!place) continue;
        auto [found, added] = spans.try_emplace(place->line, place->start, place->end);
        if (added) continue;
        // Start and end widen to cover the line's matched characters, taking in the white space
        // between them: in "a  b" the places 0 to 1 and 3 to 4 give start 0 and length 4.
        found->second.first = std::min(found->second.first, place->start);
        found->second.second = std::max(found->second.second, place->end);
    }
    std::map<int, TextRange> result;
    for (const auto& [line, span] : spans)
        result.emplace(line, TextRange{span.first, span.second - span.first});
    return result;
}

} // namespace lumera
