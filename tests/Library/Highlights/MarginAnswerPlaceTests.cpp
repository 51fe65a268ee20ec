#include "Library/Highlights/MarginAnswerPlace.h"
#include "Reading/WordRangeFixture.h"

#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::fixture;

TEST(MarginAnswerPlaceTests, TheSentenceThatHoldsAQuote) {
    const ReadingPlan plan = planOf({
        textParagraph("b1", "Alpha beta gamma. Alpha beta delta epsilon."),
        textParagraph("b2", "Zeta is here. The alphabet and deltas, zetas."),
        textHeading("b3", ""),
    });
    ASSERT_EQ(plan.sentences.size(), 4u);
    struct Case {
        const char* quote;
        int block;
        std::optional<int> sentence; // index in the plan
    };
    const std::vector<Case> cases{
        // Spacing aside, the whole quote, though an earlier sentence shares its opening.
        {"Alpha  beta\ndelta", 0, 1},
        {"beta gamma", 0, 0},
        // The first three words anywhere in a sentence; a fourth that is nowhere does not count.
        {"alpha delta zeta omega", 1, 3},
        {"is Zeta", 1, 2},
        // Nothing matches, or nothing to match: the block's first sentence.
        {"nothing like it", 1, 2},
        {"", 0, 0},
        {"   ", 1, 2},
        // Case counts.
        {"ALPHA BETA DELTA", 0, 0},
        // No sentences in the block, or no such block.
        {"anything", 2, std::nullopt},
        {"anything", 9, std::nullopt},
    };
    for (const Case& each : cases) {
        const std::optional<ReadingPlan::Sentence> found =
            sentenceHolding(plan, each.quote, each.block);
        EXPECT_EQ(found ? std::optional<int>(found->index) : std::nullopt, each.sentence)
            << each.quote;
    }
}
