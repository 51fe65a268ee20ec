/*
 * Checks the pins a plan gives its blocks and the test that tells whether a frame shows just a
 * pinned label. Small builders make list items and quotes, the shared plan() helper turns them
 * into tokens, and pins() reads one pin per block in document order for comparison.
 */
#include "Reading/ReadingFrame.h"
#include "Reading/ReadingPlan.h"
#include "ReadingPlanTestSupport.h"

#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::PlanTest;

namespace {

Block item(QString text, std::optional<int> ordinal = std::nullopt, int depth = 0) {
    return block(Block::Kind::listItem(depth, ordinal), std::move(text));
}
Block pinQuote(QString text) {
    return block(Block::Kind::quote(), std::move(text));
}

// The pin of the first token of each block.
std::vector<QString> pins(const ReadingPlan& plan) {
    std::vector<QString> result;
    // Only tokens that start a block add an entry, so the result lines up with the blocks as long
    // as each of them yields a token.
    for (const auto& token : plan.tokens)
        if (token.startsBlock) result.push_back(plan.pin(token));
    return result;
}

} // namespace

TEST(ReadingPlanPinsTests, pinsNameTheListPlaceQuoteOrCallout) {
    const ReadingPlan plain = plan(document({
        paragraph("Intro words."),
        item("one"),
        item("two"),
        item("three", std::nullopt, 1), // depth does not split the run
        item("four"),
        item("five"),
        paragraph("Between."),
        item("alpha", 3),
        item("Setup: install it"),
        pinQuote("Said once."),
        pinQuote("Note: mind the gap."),
    }));
    // The place counts items in the run, not their ordinals: "alpha" has ordinal 3 but is 1 of 2.
    // The paragraph "Between." ends the run of five. A lead-in such as "Setup:" replaces the list
    // marker.
    EXPECT_EQ(pins(plain), (std::vector<QString>{
                               "",
                               QStringLiteral("List \u00B7 1 of 5"),
                               QStringLiteral("List \u00B7 2 of 5"),
                               QStringLiteral("List \u00B7 3 of 5"),
                               QStringLiteral("List \u00B7 4 of 5"),
                               QStringLiteral("List \u00B7 5 of 5"),
                               "",
                               QStringLiteral("3. \u00B7 1 of 2"),
                               QStringLiteral("Setup \u00B7 2 of 2"),
                               "Quote",
                               "Note",
                           }));
}

TEST(ReadingPlanPinsTests, aFrameIsThePinnedLabelOnlyWithinTheLabel) {
    const ReadingPlan made = plan(document({
        pinQuote("Note: mind the gap."),
        item("Setup: install it"),
        item("plain item here"),
    }));
    // Tokens: Note: mind the gap. | Setup: install it | plain item here
    const auto frame = [](int first, int last) {
        // The range is half open, so frame(0, 1) covers {0, 2}: the label and the word after it.
        return ReadingFrame{{first, last + 1}, first, ReadingFrame::Reason::word};
    };
    EXPECT_TRUE(made.isPinnedLabel(frame(0, 0)));
    EXPECT_FALSE(made.isPinnedLabel(frame(0, 1)));
    EXPECT_FALSE(made.isPinnedLabel(frame(1, 1)));
    EXPECT_TRUE(made.isPinnedLabel(frame(4, 4)));
    EXPECT_FALSE(made.isPinnedLabel(frame(4, 5)));
    // Token 7 opens an item without a lead-in, so even its first word alone is no label.
    EXPECT_FALSE(made.isPinnedLabel(frame(7, 7)));
    EXPECT_FALSE(made.isPinnedLabel(frame(7, 9)));
}
