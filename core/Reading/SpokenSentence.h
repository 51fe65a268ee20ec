#pragma once

// What a screen reader says for a place in a document read word by word: the sentence there,
// named by its block's kind on the block's first sentence, or the block shown as one card.

#include "Reading/ReadingPlan.h"

namespace lumera {

struct SpokenSentence {
    SpokenSentence() = delete;

    // The text for the token at `index`; empty outside the plan.
    static QString at(const ReadingPlan& plan, int index);
    // The text for a block shown as one card.
    static QString card(const Block& block);
};

} // namespace lumera
