/*
 * Checks the text that SpokenSentence::at gives for a token of a reading plan. Each test builds a
 * small plan from blocks, turns a block and sentence number into a token index with firstTokenOf,
 * and compares the spoken string. The cases cover words in text blocks, cards that have a label
 * instead of sentences, and indexes outside the plan.
 */
#include "Reading/SpokenSentence.h"
#include "ReadingPlanTestSupport.h"

#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::PlanTest;

namespace {

ReadingPlan spokenPlanOf(std::vector<Block> blocks) {
    return ReadingPlan(PlanTest::document(std::move(blocks)), {600, 150, 900}, true);
}

// Walks the tokens in order and counts a new sentence each time the sentence index changes inside
// the block. If the count never reaches `sentence`, as for a block whose tokens belong to no
// sentence, the block's first token is returned, so a too large sentence number is not reported.
// The result is -1 only when the block has no tokens.
int firstTokenOf(const ReadingPlan& plan, int block, int sentence = 0) {
    int seen = -1;
    std::optional<int> last;
    for (const auto& token : plan.tokens)
        if (const OptionalIndex holding = plan.sentenceOf(plan.indexOf(token));
            token.block == block && holding && holding != last) {
            last = holding;
            if (++seen == sentence)
                return plan.indexOf(token);
        }
    for (const auto& token : plan.tokens)
        if (token.block == block)
            return plan.indexOf(token);
    return -1;
}

} // namespace

// A prefix belongs to the first sentence of a block: block 3 gives "12. The twelfth item." and
// then plain "Its second sentence.". A list item without a number and a paragraph get no prefix,
// and runs of spaces and tabs are read as one space.
TEST(SpokenSentenceTests, TheFirstSentenceOfABlockIsNamedByItsKind) {
    const ReadingPlan plan = spokenPlanOf({
        heading(2, "A   title\twith  gaps"),
        block(Block::Kind::quote(), "First said. Then more was said."),
        block(Block::Kind::listItem(0), "A bullet point. Its second sentence."),
        block(Block::Kind::listItem(0, 12), "The twelfth item. Its second sentence."),
        paragraph("Plain words here. And again."),
    });
    struct Case {
        int block;
        int sentence;
        const char* spoken;
    };
    const Case cases[] = {
        {0, 0, "Heading: A title with gaps"},
        {1, 0, "Quote: First said."},
        {1, 1, "Then more was said."},
        {2, 0, "A bullet point."},
        {3, 0, "12. The twelfth item."},
        {3, 1, "Its second sentence."},
        {4, 0, "Plain words here."},
    };
    for (const Case& c : cases) {
        const int token = firstTokenOf(plan, c.block, c.sentence);
        ASSERT_GE(token, 0);
        EXPECT_EQ(SpokenSentence::at(plan, token), QString::fromUtf8(c.spoken)) << c.block << "/" << c.sentence;
        // The next token must still lie in the same sentence, so each sentence in the table needs
        // at least two words; "First said." is just long enough.
        EXPECT_EQ(SpokenSentence::at(plan, token + 1), QString::fromUtf8(c.spoken)) << "any word of it";
    }
}

TEST(SpokenSentenceTests, CardsReadTheirLabelOrTheImageText) {
    const ReadingPlan plan = spokenPlanOf({
        paragraph("Some words before."),
        block(Block::Kind::image(QString())),
        block(Block::Kind::image(QStringLiteral("A red barn"))),
        block(Block::Kind::code(QStringLiteral("cpp")), "int main() {}"),
    });
    EXPECT_EQ(SpokenSentence::at(plan, firstTokenOf(plan, 1)), "Image");
    EXPECT_EQ(SpokenSentence::at(plan, firstTokenOf(plan, 2)), "Image: A red barn");
    // The expected text is built from the card's own label with its first letter raised, so a
    // change of the label's wording does not break the test.
    const QString code = SpokenSentence::at(plan, firstTokenOf(plan, 3));
    const QString label = plan.document.blocks[3].cardLabel();
    ASSERT_FALSE(label.isEmpty());
    EXPECT_EQ(code, label.left(1).toUpper() + label.mid(1));
    EXPECT_TRUE(code[0].isUpper() || !code[0].isLetter());
}

// Both ends are tried: -1, and the token count, which is one past the last valid index. Each gives
// an empty string.
TEST(SpokenSentenceTests, APlaceOutsideThePlanSaysNothing) {
    const ReadingPlan plan = spokenPlanOf({paragraph("Only this.")});
    EXPECT_EQ(SpokenSentence::at(plan, -1), QString());
    EXPECT_EQ(SpokenSentence::at(plan, int(plan.tokens.size())), QString());
}
