/*
 * Compares an old block's words with those of its replacement blocks by longest common
 * subsequence. Both sides are reduced to decomposed keys, a table of suffix lengths is filled, and
 * one forward walk over it marks the words that both sides keep. Whatever stays unmarked becomes
 * index runs on the old side and text stretches per block on the new side. Two further functions
 * build word ranges that span whole blocks.
 */
#include "Reading/WordDiff.h"

#include "Reading/CanonicalText.h"
#include "Reading/PlanTokens.h"
#include "Model/Words.h"

namespace lumera {

namespace {

struct NewWord {
    std::size_t block; // position in the new blocks
    TextRange range;
    QString key; // decomposed text, so that equal keys mean canonically equal words
};

std::vector<QString> oldWords(const std::optional<Block>& old) {
    std::vector<QString> keys;
    if (!old) return keys;
    const QString text = old->text();
    for (const auto& range : Words::ranges(*old))
        keys.push_back(CanonicalText::decomposed(text.mid(range.location, range.length)));
    return keys;
}

std::vector<NewWord> newWords(const std::vector<Block>& blocks) {
    std::vector<NewWord> words;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        // A skipped block still uses up its index b, so its entry in added stays in position,
        // empty.
        if (!blocks[b].isReadable()) continue;
        const QString text = blocks[b].text();
        for (const auto& range : Words::ranges(blocks[b]))
            words.push_back(
                {b, range, CanonicalText::decomposed(text.mid(range.location, range.length))});
    }
    return words;
}

// Longest common subsequence lengths of every pair of suffixes, filled from the end.
class CommonTable {
public:
    // The extra row and column stay zero and stand for an empty suffix, so i + 1 and j + 1 are
    // valid even at the last word.
    CommonTable(const std::vector<QString>& old, const std::vector<NewWord>& added)
        : columns_(added.size() + 1), cells_((old.size() + 1) * columns_, 0) {
        for (std::size_t i = old.size(); i-- > 0;)
            for (std::size_t j = added.size(); j-- > 0;)
                at(i, j) = old[i] == added[j].key ? at(i + 1, j + 1) + 1
                                                  : std::max(at(i + 1, j), at(i, j + 1));
    }
    int operator()(std::size_t i, std::size_t j) const { return cells_[i * columns_ + j]; }

private:
    int& at(std::size_t i, std::size_t j) { return cells_[i * columns_ + j]; }
    // Must be declared before cells_, whose size is computed from it during construction.
    std::size_t columns_;
    std::vector<int> cells_;
};

std::vector<ClosedRange> runsOf(const std::vector<bool>& marked) {
    std::vector<ClosedRange> runs;
    for (std::size_t i = 0; i < marked.size(); ++i) {
        if (!marked[i]) continue;
        if (!runs.empty() && runs.back().last == int(i) - 1)
            runs.back().last = int(i);
        else
            runs.push_back({int(i), int(i)});
    }
    return runs;
}

} // namespace

WordDiff::WordDiff(const std::optional<Block>& old, const std::vector<Block>& blocks)
    : added(blocks.size()) {
    const auto before = oldWords(old);
    const auto after = newWords(blocks);
    const CommonTable common(before, after);
    // Every word counts as changed until the walk pairs it, so words left over when one side runs
    // out need no further step.
    std::vector<bool> gone(before.size(), true);
    std::vector<bool> fresh(after.size(), true);
    std::size_t i = 0, j = 0;
    while (i < before.size() && j < after.size()) {
        if (before[i] == after[j].key) {
            gone[i++] = false;
            fresh[j++] = false;
        } else if (common(i + 1, j) < common(i, j + 1)) {
            ++j;
        } else {
            // A tie also lands here: going from "a b" to "b a" keeps b, removes the old a and adds
            // the new one.
            ++i;
        }
    }
    removed = runsOf(gone);
    std::optional<std::size_t> previous;
    for (std::size_t w = 0; w < after.size(); ++w) {
        if (!fresh[w]) continue;
        auto& stretches = added[after[w].block];
        // A stretch grows only if the word just before w is also new and in the same block. New
        // words at offsets 4 to 7 and 8 to 11, ends excluded, give location 4 and length 7.
        if (previous && *previous + 1 == w && after[*previous].block == after[w].block)
            stretches.back().length = after[w].range.end() - stretches.back().location;
        else
            stretches.push_back(after[w].range);
        previous = w;
    }
}

std::optional<WordRange> wordRange(const ReadingPlan& plan, const QString& block) {
    const auto tokens = PlanTokens::ofBlock(plan, block);
    if (!tokens || tokens->lower >= tokens->upper) return std::nullopt;
    // Token ranges exclude upper while a WordRange includes last: lower 5 and upper 9 give first 5
    // and last 8.
    return wordRange(plan, tokens->lower, tokens->upper - 1);
}

std::optional<WordRange> wholeBlocks(const ReadingPlan& plan, const WordRange& range) {
    const int count = PlanTokens::count(plan);
    if (range.first < 0 || range.first >= count || range.last < 0 || range.last >= count)
        return std::nullopt;
    const auto& firstBlock = PlanTokens::block(plan, PlanTokens::at(plan, range.first).block);
    const auto& lastBlock = PlanTokens::block(plan, PlanTokens::at(plan, range.last).block);
    const auto from = PlanTokens::ofBlock(plan, firstBlock.id);
    const auto to = PlanTokens::ofBlock(plan, lastBlock.id);
    if (!from || !to) return std::nullopt;
    // Built afresh without a row, so a range on one table row widens to the whole table.
    return wordRange(plan, from->lower, to->upper - 1);
}

} // namespace lumera
