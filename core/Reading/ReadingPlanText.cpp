/*
 * Trims white space from text, either into a copy or into a string that shares the original's
 * characters, and parses whole integers strictly. Both trims take their bounds from one helper, so
 * they agree on what counts as white space.
 */
#include "Reading/ReadingPlanText.h"

#include <limits>
#include <utility>
#include <unicode/uchar.h>

namespace lumera {

bool isWhiteOrNewline(char16_t unit) {
    if (unit < 0x80) return unit == 0x20 || (unit >= 0x09 && unit <= 0x0D);
    if (unit == 0x85) return true;
    if (unit >= 0xD800 && unit <= 0xDFFF) return false; // every separator is in the BMP
    const auto category = u_charType(unit);
    return category == U_SPACE_SEPARATOR || category == U_LINE_SEPARATOR ||
           category == U_PARAGRAPH_SEPARATOR;
}

namespace {

// Where the text begins and ends once white space and new lines are trimmed from both ends.
std::pair<qsizetype, qsizetype> trimmedBounds(QStringView text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isWhiteOrNewline(text[start].unicode()))
        ++start;
    while (end > start && isWhiteOrNewline(text[end - 1].unicode()))
        --end;
    return {start, end};
}

} // namespace

QString trimmedWhite(QStringView text) {
    const auto [start, end] = trimmedBounds(text);
    return text.mid(start, end - start).toString();
}

QString trimmedWhiteShared(const QString& text, qsizetype position, qsizetype length) {
    const auto [start, end] = trimmedBounds(QStringView(text).mid(position, length));
    // An empty result is made afresh, so it does not keep the whole text's characters alive.
    if (start == end) return QStringView(text).mid(position + start, 0).toString();
    QString part = text; // one more holder of the same characters
    QString::DataPointer& shared = part.data_ptr();
    // The bounds count from the slice, so position is added: position 10 with bounds 2 and 7
    // begins 12 characters in and has size 5.
    shared.setBegin(shared.data() + position + start);
    shared.size = end - start;
    return part;
}

std::optional<qint64> parseInteger(QStringView text) {
    qsizetype at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        negative = text[at] == u'-';
        ++at;
    }
    if (at == text.size()) return std::nullopt;
    qint64 value = 0;
    for (; at < text.size(); ++at) {
        const char16_t unit = text[at].unicode();
        if (unit < u'0' || unit > u'9') return std::nullopt;
        const int digit = unit - u'0';
        // Tested before multiplying, so value never overflows: at 922337203685477580 a further 7
        // still fits and an 8 is refused. The negation at the end cannot overflow either.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

} // namespace lumera
