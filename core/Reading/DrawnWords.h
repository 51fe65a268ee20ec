#pragma once

// The plan's word tokens placed inside a text assembled for drawing: a stretch of one block,
// or whole sentences laid end to end (with room after each and an edited prefix).

#include "Reading/ReadingPlan.h"

#include <functional>
#include <optional>
#include <vector>

namespace lumera {

struct DrawnWords {
    // A half-open stretch of UTF-16 offsets in the assembled text.
    struct Range {
        int lower = 0;
        int upper = 0;
        friend bool operator==(const Range&, const Range&) = default;
    };

    struct Word {
        int token = 0; // index of a word token of the plan
        Range range;
        friend bool operator==(const Word&, const Word&) = default;
    };

    std::vector<Word> words; // in increasing order of start

    // The word with the greatest start at or before `offset`; the first word when `offset`
    // lies before every word.
    std::optional<Word> word(int at) const;
    // From the start of the first to the end of the last word whose token is in first...last.
    std::optional<Range> span(int first, int last) const;

    friend bool operator==(const DrawnWords&, const DrawnWords&) = default;
};

// The words of `tokens` (one block's tokens), offsets counted from the first token's start.
DrawnWords drawnWords(const ReadingPlan& plan, IndexRange tokens);

// The words of the listed sentences laid end to end: each sentence's trimmed text, then
// after(sentence) units, and one unit between sentences. The first `removed` units of the
// result are taken as replaced by `added` units: words starting there are dropped, the
// others move by added - removed.
DrawnWords drawnWords(const ReadingPlan& plan, const std::vector<int>& sentences,
                      const std::function<int(int)>& after, int removed, int added);

} // namespace lumera
