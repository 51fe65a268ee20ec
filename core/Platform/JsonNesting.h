#pragma once

#include <string_view>

namespace lumera {

// How deep a JSON text nests, read before any parser sees it. The parser copes with any
// depth, but copying, writing out or walking the value afterwards recurses once per level,
// so a few hundred kilobytes of "[" from outside would overflow the stack. Every format we
// read needs a handful of levels; past this bound the text is refused as malformed.
namespace JsonNesting {

inline constexpr int deepest = 64;

// Whether `text` opens more than `limit` arrays or objects inside one another. Brackets in
// strings do not count. Text that is not JSON is scanned as far as a parser would read it,
// so a parser never goes deeper than this scan saw.
bool exceeds(std::string_view text, int limit = deepest);

} // namespace JsonNesting

} // namespace lumera
