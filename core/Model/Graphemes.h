#pragma once

#include <QStringView>
#include <vector>

namespace lumera {

// User-perceived characters (extended grapheme clusters), the unit every length limit the
// reader sees counts in.
namespace Graphemes {

// The UTF-16 offset at which each character starts, followed by the text's length.
std::vector<qsizetype> bounds(QStringView text);
qsizetype count(QStringView text);
// Whether every UTF-16 unit of the text is a character of its own, told without the break
// rules: then `count` is its length, and so it is for any text joined from such texts.
bool unitsAreCharacters(QStringView text);

} // namespace Graphemes

} // namespace lumera
