#pragma once

#include "Model/Document.h"

#include <vector>

namespace lumera {

// One small count per block, so that a new reading position becomes words read without
// segmenting any text again. Lives only in memory.
struct BlockCounts {
    // words(n): a readable block of n words (n tokens); card: one token, no words; none: nothing.
    struct Count {
        enum class Case { words, card, none };
        Case which = Case::none;
        int words = 0;
        static Count of(const Block& block); // segments readable blocks
        friend bool operator==(const Count&, const Count&) = default;
    };

    std::vector<Count> blocks;
    int wordCount = 0;
    int tokenCount = 0;

    BlockCounts() = default;
    explicit BlockCounts(const Document& document);

    int wordsRead(int position, bool finished) const;

    friend bool operator==(const BlockCounts&, const BlockCounts&) = default;
};

} // namespace lumera
