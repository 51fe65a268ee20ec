#include "Reading/DrawnWords.h"
#include "Reading/WordRangeFixture.h"

#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::fixture;
using Word = DrawnWords::Word;
using Range = DrawnWords::Range;

namespace {

// b1: "  Lead here. Then more." in two sentences, the first with two leading spaces that
// its trimmed text drops; b2 a code card; b3 "Last one."
ReadingPlan samplePlan() {
    return planOf({textParagraph("b1", "  Lead here. Then more."), code("b2", "x"),
                   textParagraph("b3", "Last one.")});
}

const ReadingPlan& sample() {
    static const ReadingPlan plan = samplePlan();
    return plan;
}

auto noRoom = [](int) { return 0; };

} // namespace

TEST(DrawnWordsTests, SampleHasTheExpectedSentences) {
    ASSERT_EQ(sample().sentences.size(), 3u);
    EXPECT_EQ(sample().text(sample().sentences[0]), "Lead here.");
    EXPECT_EQ(sample().text(sample().sentences[1]), "Then more.");
}

TEST(DrawnWordsTests, WordsOfAStretchCountFromItsFirstToken) {
    EXPECT_EQ(drawnWords(sample(), IndexRange{1, 4}).words,
              (std::vector<Word>{{1, {0, 5}}, {2, {6, 10}}, {3, {11, 16}}}));
    EXPECT_EQ(drawnWords(sample(), IndexRange{4, 7}).words, // the card is skipped
              (std::vector<Word>{{5, {0, 4}}, {6, {5, 9}}}));
    for (const IndexRange range : {IndexRange{2, 2}, IndexRange{-1, 2}, IndexRange{7, 8}})
        EXPECT_TRUE(drawnWords(sample(), range).words.empty()) << range.lower;
}

TEST(DrawnWordsTests, SentencesAreLaidEndToEndWithRoomAfterEach) {
    // "Lead here." + " " + "Then more."
    EXPECT_EQ(drawnWords(sample(), {0, 1}, noRoom, 0, 0).words,
              (std::vector<Word>{{0, {0, 4}}, {1, {5, 10}}, {2, {11, 15}}, {3, {16, 21}}}));
    // Two units after the first sentence push the second along.
    auto roomAfterFirst = [](int sentence) { return sentence == 0 ? 2 : 0; };
    EXPECT_EQ(drawnWords(sample(), {0, 1}, roomAfterFirst, 0, 0).words[2], (Word{2, {13, 17}}));
    // Sentences of different blocks, in the order given.
    EXPECT_EQ(drawnWords(sample(), {2, 0}, noRoom, 0, 0).words,
              (std::vector<Word>{{5, {0, 4}}, {6, {5, 9}}, {0, {10, 14}}, {1, {15, 20}}}));
    EXPECT_TRUE(drawnWords(sample(), {}, noRoom, 0, 0).words.empty());
}

TEST(DrawnWordsTests, AnEditedPrefixDropsItsWordsAndShiftsTheRest) {
    // The first 5 units ("Lead ") became 2: "Lead" goes, the rest move back by 3.
    EXPECT_EQ(drawnWords(sample(), {0, 1}, noRoom, 5, 2).words,
              (std::vector<Word>{{1, {2, 7}}, {2, {8, 12}}, {3, {13, 18}}}));
    // Nothing removed and 4 added: everything moves forward.
    EXPECT_EQ(drawnWords(sample(), {0}, noRoom, 0, 4).words,
              (std::vector<Word>{{0, {4, 8}}, {1, {9, 14}}}));
}

TEST(DrawnWordsTests, WordAtAndSpan) {
    const DrawnWords drawn{{{0, {0, 4}}, {1, {5, 10}}, {3, {16, 21}}}};
    struct Case {
        int offset;
        std::optional<int> token;
    };
    const Case cases[] = {{-3, 0}, {0, 0}, {4, 0}, {5, 1}, {15, 1}, {16, 3}, {99, 3}};
    for (const auto& c : cases) {
        const auto word = drawn.word(c.offset);
        ASSERT_TRUE(word) << c.offset;
        EXPECT_EQ(word->token, c.token) << c.offset;
    }
    EXPECT_EQ(DrawnWords{}.word(0), std::nullopt);

    EXPECT_EQ(drawn.span(1, 3), (Range{5, 21}));
    EXPECT_EQ(drawn.span(0, 0), (Range{0, 4}));
    EXPECT_EQ(drawn.span(2, 2), std::nullopt); // token 2 was not drawn
    EXPECT_EQ(drawn.span(3, 1), std::nullopt);
}
