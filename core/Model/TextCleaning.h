#pragma once

#include "Model/Run.h"

#include <QString>
#include <array>
#include <vector>

namespace lumera {

// The text rules every importer shares, over user-perceived characters (grapheme clusters).
namespace TextCleaning {

// Characters dropped when they stand alone: soft hyphen, zero-width space, non-joiner and
// joiner, byte-order mark, object replacement character. A joiner that clusters with the
// character before it is part of that character and stays.
inline constexpr std::array<char32_t, 6> invisibles{0x00AD, 0x200B, 0x200C, 0x200D, 0xFEFF, 0xFFFC};

// Runs without invisible characters, with every stretch of white space (across runs) made
// one space kept in the run where it began, no white space at either end, no empty runs and
// no two neighbouring runs with the same marks and link.
std::vector<Run> normalize(const std::vector<Run>& runs);
// The same, cleaning the runs where they lie.
std::vector<Run> normalize(std::vector<Run>&& runs);

// normalize of one plain run, as text.
QString collapse(const QString& text);

} // namespace TextCleaning

} // namespace lumera
