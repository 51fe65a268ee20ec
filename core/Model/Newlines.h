#pragma once

#include <QChar>

namespace lumera {

// The newline set every line split of the system uses: line feed, vertical tab, form feed,
// carriage return, next line, and the line and paragraph separators.
constexpr bool isNewline(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

} // namespace lumera
