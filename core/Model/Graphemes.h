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

} // namespace Graphemes

} // namespace lumera
