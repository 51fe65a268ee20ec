/*
 * Turns a reading position, counted in tokens, into a number of words. One walk over per-block
 * counts serves both callers: BlockCounts hands it the counts stored at construction, while
 * Document::words makes each count as the walk reaches its block, so blocks beyond the position
 * are never segmented.
 */
#include "Model/BlockCounts.h"

#include "Model/Words.h"

namespace lumera {

namespace {

// Words among the tokens before `position`, walking counts made on demand.
template <class CountAt> int wordsBefore(int position, std::size_t blockCount, CountAt countAt) {
    if (position <= 0) return 0;
    int tokens = 0, words = 0;
    for (std::size_t i = 0; i < blockCount; ++i) {
        BlockCounts::Count count = countAt(i);
        switch (count.which) {
        case BlockCounts::Count::Case::words:
            // With blocks of 5 words, a card and 4 words, position 8 passes 5 tokens and the card,
            // then gives 5 + (8 - 6) = 7.
            if (tokens + count.words >= position) return words + (position - tokens);
            tokens += count.words;
            words += count.words;
            break;
        case BlockCounts::Count::Case::card:
            if (tokens + 1 >= position) return words;
            tokens += 1;
            break;
        case BlockCounts::Count::Case::none:
            break;
        }
    }
    // A position beyond the last token gives all the words.
    return words;
}

} // namespace

BlockCounts::Count BlockCounts::Count::of(const Block& block) {
    if (block.isReadable()) return {Case::words, Words::count(block)};
    if (block.kind.is(Block::Kind::Case::separator)) return {Case::none, 0};
    return {Case::card, 0};
}

BlockCounts::BlockCounts(const Document& document) {
    blocks.reserve(document.blocks.size());
    for (const Block& block : document.blocks) {
        Count count = Count::of(block);
        blocks.push_back(count);
        // Cards and separators carry 0 words, so this sum needs no case of its own.
        wordCount += count.words;
        tokenCount += count.which == Count::Case::words  ? count.words
                      : count.which == Count::Case::card ? 1
                                                         : 0;
    }
}

int BlockCounts::wordsRead(int position, bool finished) const {
    if (finished) return wordCount;
    return wordsBefore(position, blocks.size(), [this](std::size_t i) { return blocks[i]; });
}

int Document::words(int before) const {
    return wordsBefore(before, blocks.size(),
                       [this](std::size_t i) { return BlockCounts::Count::of(blocks[i]); });
}

} // namespace lumera
