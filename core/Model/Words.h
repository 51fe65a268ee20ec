#pragma once

#include "Model/Block.h"
#include "Model/Marks.h"
#include "Model/TextRange.h"

#include <QString>
#include <vector>

namespace lumera {

// The one word splitter: every word count, word token, words-read figure and word difference
// cuts a block's text here. A word is a stretch between white space, except that inline code
// stays one word, and that scripts written without spaces (Chinese, Japanese, Thai, Lao, Khmer,
// Myanmar) are cut further by a dictionary-based word breaker. Ranges are in UTF-16 units.
namespace Words {

// One entry per UTF-16 unit of the block's text: the marks of the run holding it.
std::vector<Marks> unitMarks(const Block& block);

// The words of `text`; `marks` holds at least one entry per unit (units past its end count as
// unmarked).
std::vector<TextRange> ranges(const QString& text, const std::vector<Marks>& marks);

// The words of a block's text, with the marks of its runs.
std::vector<TextRange> ranges(const Block& block);

// How many words `ranges(block)` gives; most blocks are counted without making them.
int count(const Block& block);

} // namespace Words

} // namespace lumera
