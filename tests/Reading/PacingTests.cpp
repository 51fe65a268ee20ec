#include "Reading/Pacing.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

// The text is a literal: a token views its text.
ReadingPlan::Token word(QStringView text, Marks marks = {}, bool endsSentence = false,
                        bool endsBlock = false) {
    ReadingPlan::Token token;
    token.text = text;
    token.marks = marks;
    token.endsSentence = endsSentence;
    token.endsBlock = endsBlock;
    return token;
}

ReadingPlan::Token card(QStringView label) {
    ReadingPlan::Token token;
    token.kind = ReadingPlan::Token::Kind::card;
    token.text = label;
    return token;
}

} // namespace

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
        EXPECT_EQ(split.before + split.pivot + split.after, c.word);
    }
}

TEST(PacingTests, pauseFactorMultipliesItsReasons) {
    const Marks both{Marks::code, Marks::strong};
    const struct {
        const char* what;
        ReadingPlan::Token token;
        double factor;
    } cases[] = {
        {"card", card(u"Figure 1"), 0},
        {"short word", word(u"word"), 1},
        {"eight letters", word(u"eighteen"), 1},
        {"nine letters", word(u"ninetynin"), 1.06},
        {"twelve letters", word(u"twelveletter"), 1.24},
        {"long word capped", word(u"abcdefghijklmnopqrstuvwxyz"), 1.36},
        {"number", word(u"1999"), 1.3},
        {"code", word(u"x", Marks::code), 1.3},
        {"strong", word(u"x", Marks::strong), 1.15},
        {"emphasis only", word(u"x", Marks::emphasis), 1},
        {"all of them", word(u"abcdefghijklm1", both, true, false), 1.36 * 1.3 * 1.3 * 1.15 * 2},
        {"ends sentence", word(u"end.", {}, true), 2},
        {"ends block", word(u"end", {}, false, true), 2.5},
        {"ends sentence and block", word(u"end.", {}, true, true), 2.5},
        {"comma", word(u"so,"), 1.5},
        {"colon in quotes", word(u"said:\u201D)"), 1.5},
        {"semicolon and bracket", word(u"this;]'"), 1.5},
        {"comma at sentence end", word(u"so,", {}, true), 2},
        {"comma at block end", word(u"so,", {}, false, true), 2.5},
        {"comma inside", word(u"1,000"), 1.3},
        {"full stop only", word(u"e.g."), 1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Pacing::pauseFactor(c.token), c.factor, 1e-9) << c.what;
}

TEST(PacingTests, normalizedFactorsAveragePositivesToOne) {
    EXPECT_TRUE(Pacing::normalizedFactors({}).empty());
    const std::vector<double> cardThenWord = Pacing::normalizedFactors({card(u"Table"), word(u"a")});
    ASSERT_EQ(cardThenWord.size(), 2u);
    EXPECT_DOUBLE_EQ(cardThenWord[0], 0);
    EXPECT_DOUBLE_EQ(cardThenWord[1], 1);

    const auto twoWords = Pacing::normalizedFactors({word(u"one"), word(u"two.", {}, true)});
    ASSERT_EQ(twoWords.size(), 2u);
    EXPECT_NEAR(twoWords[0], 2.0 / 3, 1e-12);
    EXPECT_NEAR(twoWords[1], 4.0 / 3, 1e-12);

    // Only cards: nothing to divide by, the zeros stand.
    EXPECT_EQ(Pacing::normalizedFactors({card(u"a"), card(u"b")}), (std::vector<double>{0, 0}));
}

TEST(PacingTests, delayRampsUpAfterAResume) {
    const double speeds[] = {0.6, 0.68, 0.76, 0.84, 0.92, 1, 1, 1};
    for (int w = 0; w < 8; ++w) {
        EXPECT_NEAR(Pacing::rampSpeed(w), speeds[w], 1e-12) << w;
        EXPECT_NEAR(Pacing::delay(1.5, 300, w), 1.5 * 0.2 / speeds[w], 1e-12) << w;
    }
    EXPECT_EQ(Pacing::rampSpeed(Pacing::rampWords), 1);
    EXPECT_TRUE(std::isinf(Pacing::delay(1, 0, 10)));
}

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

TEST(PacingTests, lineSecondsHasAFloor) {
    EXPECT_DOUBLE_EQ(Pacing::lineSeconds(30, 300), 1.0);
    EXPECT_DOUBLE_EQ(Pacing::lineSeconds(6, 900), 0.6);
    EXPECT_DOUBLE_EQ(Pacing::lineSeconds(0, 300), 0.6);
    EXPECT_DOUBLE_EQ(Pacing::lineSeconds(120, 240), 5.0);
}
