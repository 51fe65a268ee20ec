/*
 * Checks WordDiff, which compares the words of one old block with those of the blocks that replace
 * it. Removed words come back as index ranges into the old block's words, added ones as character
 * stretches in each new block. The last test turns to plan ranges: wordRange for a block id, and
 * wholeBlocks, which widens a range to the full blocks it touches.
 */
#include "Reading/WordDiff.h"
#include "Reading/WordRangeFixture.h"

#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::fixture;

namespace {

using Stretches = std::vector<TextRange>;

// No old text stands for a pure insertion. The new paragraphs share one id, so results are told
// apart by their position in the list.
WordDiff diff(std::optional<QString> old, const std::vector<QString>& paragraphs) {
    std::vector<Block> blocks;
    for (const auto& text : paragraphs)
        blocks.push_back(textParagraph("n", text));
    return WordDiff(old ? std::optional(textParagraph("b1", *old)) : std::nullopt, blocks);
}

} // namespace

// The two sides use different units. For "quick" kept and "brown" turned into "red", removed is
// {2, 2}, the third word of the old text, and added is {10, 3}, ten characters in and three long.
// Words added in a row form one stretch with the spaces between them: "x y z" is {2, 5}.
TEST(WordDiffTests, ChangesBetweenOneOldAndOneNewParagraph) {
    struct Case {
        const char* name;
        QString old, replacement;
        std::vector<ClosedRange> removed;
        Stretches added;
    };
    const Case cases[] = {
        {"same text", "the quick brown fox", "the quick brown fox", {}, {}},
        {"one word changed", "the quick brown fox", "the quick red fox", {{2, 2}}, {{10, 3}}},
        {"three words inserted in a row", "a b c", "a x y z b c", {}, {{2, 5}}},
        {"words inserted at two places", "a b c", "a x b y c", {}, {{2, 1}, {6, 1}}},
        {"trailing punctuation counts", "the end", "the end.", {{1, 1}}, {{4, 4}}},
        {"runs of removed words", "a b c d e f", "a d f", {{1, 2}, {4, 4}}, {}},
        {"composed and decomposed",
         QStringLiteral("un caf\u00e9"),
         QStringLiteral("un cafe\u0301"),
         {},
         {}},
        {"case counts", "Word", "word", {{0, 0}}, {{0, 4}}},
    };
    for (const auto& c : cases) {
        const WordDiff result = diff(c.old, {c.replacement});
        EXPECT_EQ(result.removed, c.removed) << c.name;
        // One new paragraph gives an outer list of one entry, which is present even when nothing
        // was added.
        EXPECT_EQ(result.added, std::vector<Stretches>{c.added}) << c.name;
    }
}

// Code and tables get an empty list instead of being left out, so that `added` keeps one entry for
// each block. A stretch counts characters as written: the double space in "A  title here" is part
// of its 13.
TEST(WordDiffTests, InsertionAddsEveryReadableBlockWhole) {
    const std::vector<Block> blocks = {textParagraph("b1", "Two words"), code("b2", "let x = 1"),
                                       table("b3", {{"a", "b"}}), textHeading("b4", "A  title here")};
    const WordDiff result(std::nullopt, blocks);
    EXPECT_TRUE(result.removed.empty());
    EXPECT_EQ(result.added, (std::vector<Stretches>{{{0, 9}}, {}, {}, {{0, 13}}}));
}

TEST(WordDiffTests, OldBlockSplitIntoTwoParagraphs) {
    // "one two" and "three four" keep their match across the new block boundary; the new run
    // "new more" crosses it and gives one stretch in each block.
    const WordDiff result = diff("one two three four", {"one two new", "more three four"});
    EXPECT_TRUE(result.removed.empty());
    EXPECT_EQ(result.added, (std::vector<Stretches>{{{8, 3}}, {{0, 4}}}));
}

// "let", "x" and "=" are the same on both sides, yet all four old words count as removed, because
// the new code block offers no words to match them.
TEST(WordDiffTests, OldWordsComeFromAnyKindOfBlock) {
    // A code block's text still has words on the old side; on the new side it has none.
    const WordDiff result(code("b1", "let x = 1"), {code("b2", "let x = 2")});
    EXPECT_EQ(result.removed, (std::vector<ClosedRange>{{0, 3}}));
    EXPECT_EQ(result.added, std::vector<Stretches>{{}});
}

TEST(WordDiffTests, WordRangeOfABlockAndWholeBlocksOfARange) {
    const ReadingPlan plan =
        planOf({textParagraph("b1", "Alpha beta gamma."), table("b2", {{"H"}, {"x", "y"}}),
                separator("b3"), textParagraph("b4", "Delta epsilon.")});
    // Tokens: b1 0..2, b2 card 3, b4 4..5.
    EXPECT_EQ(wordRange(plan, QString("b1")), (WordRange{0, 2, "Alpha beta gamma.", std::nullopt,
                                                         WordRange::Place{"b1", 0, "b1", 2}}));
    // A block that is a card is quoted by its contents, one line for each row with the header
    // first. A separator has no tokens and "b9" is not in the plan, so neither has a range.
    EXPECT_EQ(wordRange(plan, QString("b2"))->quote, QStringLiteral("H\nx \u00b7 y"));
    EXPECT_EQ(wordRange(plan, QString("b3")), std::nullopt);
    EXPECT_EQ(wordRange(plan, QString("b9")), std::nullopt);

    // Tokens 1 to 4 run from "beta" to "Delta". Widening moves both ends to the block edges, 0 and
    // 5, and the table in between adds nothing to the quote.
    const WordRange middle = wordRange(plan, 1, 4);
    EXPECT_EQ(wholeBlocks(plan, middle),
              (WordRange{0, 5, "Alpha beta gamma. Delta epsilon.", std::nullopt,
                         WordRange::Place{"b1", 0, "b4", 1}}));
    EXPECT_EQ(wholeBlocks(plan, wordRange(plan, 3, 3))->quote, QStringLiteral("H\nx \u00b7 y"));
    // Token 6 is one past the last, and -1 is before the first. Such a range is refused, not
    // clamped.
    EXPECT_EQ(wholeBlocks(plan, wordRange(plan, 4, 6)), std::nullopt);
    EXPECT_EQ(wholeBlocks(plan, wordRange(plan, -1, 2)), std::nullopt);
}
