/*
 * Pins the arithmetic that times and places words on screen, mostly through tables of input and
 * expected result. Letter counts decide both the pivot character and the extra time for long
 * words. pauseFactor turns a token, its marks and its text into a relative weight, normalized
 * scales such weights to a mean of one, and delay turns a weight and a reading speed into seconds.
 * The factors and speeds are spelled out here as numbers, so changing a constant in Pacing means
 * changing these tables too.
 */
#include "Reading/Pacing.h"
#include "ReadingPlanTestSupport.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

// A token with its marks.
struct Paced {
    ReadingPlan::Token token;
    Marks marks;
};

// The kind stays at the token's default, which pauseFactor has to treat as a word for the factors
// below to hold.
Paced pacedWord(Marks marks = {}, bool endsSentence = false, bool endsBlock = false) {
    ReadingPlan::Token token;
    token.endsSentence = endsSentence;
    token.endsBlock = endsBlock;
    return {token, marks};
}

// The kind alone brings the factor to 0, whatever the text says.
Paced pacedCard() {
    ReadingPlan::Token token;
    token.kind = ReadingPlan::Token::Kind::card;
    return {token, {}};
}

} // namespace

// Punctuation is skipped, so "don't" has 4 letters, while ½ counts as a number and gives "½x" 2.
TEST(PacingTests, lettersAreCharactersHoldingLettersMarksOrNumbers) {
    const struct {
        QString text;
        int letters;
    } cases[] = {
        {"don't", 4},
        {"e.g.", 2},
        {"", 0},
        {"...", 0},
        {"½x", 2},
        // A base letter with a combining mark is one character.
        {QStringLiteral("cafe\u0301"), 4},
        // An emoji is a character but no letter.
        {QStringLiteral("hi\U0001F600"), 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pacing::letterCount(c.text), c.letters) << c.text.toStdString();
}

// The cases sit on the edges of the bands: 2 to 5 letters give index 1, 6 to 9 give 2, 10 to 13
// give 3, and 14 gives 4. The index counts characters of the whole word, so leading punctuation
// shifts it: "(hello" has 5 letters, hence 1, plus 1 for the bracket makes 2.
TEST(PacingTests, pivotFollowsTheLetterCount) {
    const struct {
        QString word;
        int index;
    } cases[] = {
        {"", 0},
        {"a", 0},
        {"at", 1},
        {"seven", 1},
        {"sixsix", 2},
        {"ninenines", 2},
        {"tenletters", 3},
        {"thirteenthirt", 3},

        {"fourteenletter", 4},
        {"(hello", 2},
        {"...", 0},
        {"\"Oh,", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pacing::orpIndex(c.word), c.index) << c.word.toStdString();
}

TEST(PacingTests, splitAtPivotKeepsEveryCharacter) {
    using Split = Pacing::OrpSplit;
    const struct {
        QString word;
        Split split;
    } cases[] = {
        {"reading", {"re", "a", "ding"}},
        {"word", {"w", "o", "rd"}},
        {"I", {"", "I", ""}},
        {"(hello", {"(h", "e", "llo"}},
        {"", {"", "", ""}},
        {"--", {"", "-", "-"}},
        // The pivot is a whole character, combining mark included.
        {QStringLiteral("e\u0301te"), {QStringLiteral("e\u0301"), "t", "e"}},
        {QStringLiteral("\U0001F600ab"), {QStringLiteral("\U0001F600a"), "b", ""}},
    };
    for (const auto& c : cases) {
        const Split split = Pacing::splitAtOrp(c.word);
        EXPECT_EQ(split, c.split) << c.word.toStdString();
        // The three parts must join back into the word, or a character would be lost or doubled on
        // display.
        EXPECT_EQ(split.before + split.pivot + split.after, c.word);
    }
}

// Letters past the eighth add 0.06 apiece up to 0.36, so twelve give 1 + 4 * 0.06 = 1.24 and
// twenty-six stop at 1.36. Number, code and strong multiply on top. The ending pauses don't
// multiply each other: the largest that applies wins, 2.5 for a block, 2 for a sentence, 1.5 for a
// comma, colon or semicolon. That mark must end the word, closing quotes and brackets aside, so
// "1,000" gets just the 1.3 of a number.
TEST(PacingTests, pauseFactorMultipliesItsReasons) {
    const Marks both{Marks::code, Marks::strong};
    const struct {
        const char* what;
        QStringView text;
        Paced paced;
        double factor;
    } cases[] = {
        {"card", u"Figure 1", pacedCard(), 0},
        {"short word", u"word", pacedWord(), 1},
        {"eight letters", u"eighteen", pacedWord(), 1},
        {"nine letters", u"ninetynin", pacedWord(), 1.06},
        {"twelve letters", u"twelveletter", pacedWord(), 1.24},
        {"long word capped", u"abcdefghijklmnopqrstuvwxyz", pacedWord(), 1.36},
        {"number", u"1999", pacedWord(), 1.3},
        {"code", u"x", pacedWord(Marks::code), 1.3},
        {"strong", u"x", pacedWord(Marks::strong), 1.15},
        {"emphasis only", u"x", pacedWord(Marks::emphasis), 1},
        {"all of them", u"abcdefghijklm1", pacedWord(both, true, false), 1.36 * 1.3 * 1.3 * 1.15 * 2},
        {"ends sentence", u"end.", pacedWord({}, true), 2},
        {"ends block", u"end", pacedWord({}, false, true), 2.5},
        {"ends sentence and block", u"end.", pacedWord({}, true, true), 2.5},
        {"comma", u"so,", pacedWord(), 1.5},
        {"colon in quotes", u"said:\u201D)", pacedWord(), 1.5},
        {"semicolon and bracket", u"this;]'", pacedWord(), 1.5},
        {"comma at sentence end", u"so,", pacedWord({}, true), 2},
        {"comma at block end", u"so,", pacedWord({}, false, true), 2.5},
        {"comma inside", u"1,000", pacedWord(), 1.3},
        {"full stop only", u"e.g.", pacedWord(), 1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Pacing::pauseFactor(c.paced.token, c.paced.marks, c.text), c.factor, 1e-9) << c.what;
}

TEST(PacingTests, normalizedFactorsAveragePositivesToOne) {
    EXPECT_TRUE(Pacing::normalized({}).empty());
    // The zero stays out of the mean; counting it would give a mean of 0.75 and turn 1.5 into 2.
    EXPECT_EQ(Pacing::normalized({0, 1.5}), (std::vector<double>{0, 1}));
    const auto twoWords = Pacing::normalized({1, 2});
    ASSERT_EQ(twoWords.size(), 2u);
    EXPECT_NEAR(twoWords[0], 2.0 / 3, 1e-12);
    EXPECT_NEAR(twoWords[1], 4.0 / 3, 1e-12);
    // Only cards: nothing to divide by, the zeros stand.
    EXPECT_EQ(Pacing::normalized({0, 0}), (std::vector<double>{0, 0}));

    // A plan's factors are its tokens' own, each read with the token's text: a card, then
    // "nineteen1" (1.06 for its letters, 1.3 for its number) and "two." ending its block.
    const ReadingPlan plan(PlanTest::document({PlanTest::table({{"a"}}), PlanTest::paragraph("nineteen1 two.")}),
                           {}, false);
    ASSERT_EQ(plan.tokens.size(), 3u);
    // The card is left out of the mean again: (1.378 + 2.5) / 2 = 1.939, so the two words come to
    // about 0.71 and 1.29, which average to one.
    const double first = 1.06 * 1.3, mean = (first + 2.5) / 2;
    const auto factors = Pacing::normalizedFactors(plan);
    ASSERT_EQ(factors.size(), 3u);
    EXPECT_DOUBLE_EQ(factors[0], 0);
    EXPECT_NEAR(factors[1], first / mean, 1e-12);
    EXPECT_NEAR(factors[2], 2.5 / mean, 1e-12);
}

// Speed starts at 0.6 and gains 0.08 a word until it reaches 1 at the sixth. At 300 words a minute
// a plain word takes 0.2 seconds, so a factor of 1.5 gives 0.3 seconds at full speed and 0.5 for
// the first word.
TEST(PacingTests, delayRampsUpAfterAResume) {
    const double speeds[] = {0.6, 0.68, 0.76, 0.84, 0.92, 1, 1, 1};
    for (int w = 0; w < 8; ++w) {
        EXPECT_NEAR(Pacing::rampSpeed(w), speeds[w], 1e-12) << w;
        EXPECT_NEAR(Pacing::delay(1.5, 300, w), 1.5 * 0.2 / speeds[w], 1e-12) << w;
    }
    EXPECT_EQ(Pacing::rampSpeed(Pacing::rampWords), 1);
    // A speed of 0 yields an infinite delay, which a caller must not hand to a timer unchecked.
    EXPECT_TRUE(std::isinf(Pacing::delay(1, 0, 10)));
}

// Steps are multiples of 25, held between 150 and 900. From 310, up gives 325 and down gives 300,
// not 335 and 285. Direction 0 acts like down here, and a speed outside the range lands on its
// nearer end.
TEST(PacingTests, steppedMovesToTheNextMultipleWithinRange) {
    const struct {
        int wpm;
        int direction;
        int next;
    } cases[] = {
        {310, 1, 325},  {310, -1, 300}, {310, 0, 300},   {300, 1, 325},
        {300, -1, 275}, {890, 1, 900},  {900, 1, 900},   {160, -1, 150},
        {150, -1, 150}, {100, 1, 150},  {2000, -1, 900}, {876, 5, 900},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pacing::stepped(c.wpm, c.direction), c.next) << c.wpm << " by " << c.direction;
}

// Above the floor of 0.6 seconds the results follow ten times the first argument over the speed:
// 120 at 240 gives 5 seconds, while 6 at 900 would give 0.067 and is raised.
TEST(PacingTests, lineSecondsHasAFloor) {
    EXPECT_DOUBLE_EQ(Pacing::lineSeconds(30, 300), 1.0);
    EXPECT_DOUBLE_EQ(Pacing::lineSeconds(6, 900), 0.6);
    EXPECT_DOUBLE_EQ(Pacing::lineSeconds(0, 300), 0.6);
    EXPECT_DOUBLE_EQ(Pacing::lineSeconds(120, 240), 5.0);
}
