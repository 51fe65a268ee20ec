/*
 * Finds quotes in text with white space squeezed on both sides, and turns a citation link back
 * into the passage it numbers.
 */
#include "Quiz/Writers/PassageAnswer.h"

#include "Quiz/Writers/WriterText.h"
#include "Reading/CanonicalText.h"

namespace lumera {

bool PassageAnswer::quote(const QString& quote, const QString& text) {
    return PassageAnswer::quote(quote, prepared(text));
}

bool PassageAnswer::quote(const QString& quote, const CanonicalText& squeezedText) {
    const QString needle = WriterText::squeezed(quote);
    // Measured after squeezing, so extra spaces cannot lift a short quote to the minimum.
    if (WriterText::length(needle) < shortestQuote) return false;
    return !squeezedText.occurrences(needle).empty();
}

CanonicalText PassageAnswer::prepared(const QString& text) {
    return CanonicalText(WriterText::squeezed(text));
}

std::optional<PassageHit> PassageAnswer::passage(const QUrl& link, const QString& scheme) const {
    if (link.scheme() != scheme) return std::nullopt;
    // Skips the scheme and its colon.
    const QString rest = link.toString().mid(scheme.size() + 1);
    bool isNumber = false;
    const qlonglong number = rest.toLongLong(&isNumber);
    // toLongLong takes a sign and surrounding spaces; a link's number has neither.
    if (!isNumber || rest.isEmpty() || !rest.front().isDigit() || !rest.back().isDigit())
        return std::nullopt;
    // Numbers count from 1: with five passages, 1 to 5 pass and become indices 0 to 4.
    if (number < 1 || number > qlonglong(passages.size())) return std::nullopt;
    return passages[std::size_t(number - 1)];
}

} // namespace lumera
