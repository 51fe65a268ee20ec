#pragma once

// What a proposed replacement changes, word by word: the old block's words that go and the
// stretches of the new blocks that are new. Also the word ranges a change request covers.

#include "Model/Block.h"
#include "Model/TextRange.h"
#include "Reading/WordRange.h"

#include <optional>
#include <vector>

namespace lumera {

struct WordDiff {
    // Indexes in the old block's word list of the words that are gone, runs of consecutive
    // indexes as one range, in increasing order.
    std::vector<ClosedRange> removed;
    // Per new block, in order: the stretches of its text that are new. Consecutive new words
    // of one block make one stretch, the spaces between them included.
    std::vector<std::vector<TextRange>> added;

    WordDiff() = default;
    // `old` is absent for an insertion. Only headings, list items, paragraphs and quotes
    // among the new blocks have words; every other new block gets an empty list.
    WordDiff(const std::optional<Block>& old, const std::vector<Block>& blocks);

    friend bool operator==(const WordDiff&, const WordDiff&) = default;
};

// The range of a whole block's tokens, by block id; absent for an unknown id or a block
// without tokens.
std::optional<WordRange> wordRange(const ReadingPlan& plan, const QString& block);
// `range` widened to the whole blocks of its first and last tokens.
std::optional<WordRange> wholeBlocks(const ReadingPlan& plan, const WordRange& range);

} // namespace lumera
