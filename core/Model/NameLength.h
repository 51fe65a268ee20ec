#pragma once

#include <QString>

namespace lumera {

// Names and titles come from outside (an agent's call, a file's metadata) and are shown in
// rows, tabs and menus; like a file's name they are kept to 255 characters, so a name of
// megabytes costs no more than a long one.
namespace NameLength {

inline constexpr qsizetype longest = 255;

// The text cut to `longest` characters, never inside a surrogate pair, and trimmed again.
inline QString capped(const QString& text) {
    if (text.size() <= longest) return text;
    qsizetype end = longest;
    if (text[end - 1].isHighSurrogate()) --end;
    return text.left(end).trimmed();
}

} // namespace NameLength

} // namespace lumera
