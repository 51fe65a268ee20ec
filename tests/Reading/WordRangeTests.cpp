/*
 * Checks WordRange, a stretch of tokens kept with its quote, an optional table row and a place
 * given by block ids. The tests first cover how quotes, card texts, places and ranges are read
 * from a plan, then the comparisons stands, words and overlaps, and the JSON form. The last ones
 * take a range from one plan and settle it in an edited one, where the place leads to the block
 * and the quote decides whether the words are still there.
 */
#include "Reading/WordRange.h"
#include "Reading/WordRangeFixture.h"

#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::fixture;
using Place = WordRange::Place;

namespace {

// Tokens: b1 0..4, b2 (table card) 5, b3 6..9, b4 (code card) 10, b5 none, b6 (image) 11.
ReadingPlan samplePlan() {
    return planOf({
        textParagraph("b1", "Hello world, said the cat."),
        table("b2", {{"Name", "Age"}, {"Ann", ""}, {"Bob", "7"}}),
        textParagraph("b3", QStringLiteral("The \u201cend\u201d is near.")),
        code("b4", "let x = 1"),
        separator("b5"),
        image("b6", "A cat"),
    });
}

// Built on the first call and shared by the tests after it; being const, it cannot be changed by
// one test for the next.
const ReadingPlan& sample() {
    static const ReadingPlan plan = samplePlan();
    return plan;
}

} // namespace

// Both ends are inclusive, and punctuation attached to a word comes with it. In {3, 6} the blocks
// b1 and b3 are joined by one space, with no extra space for the table at token 5. A card alone
// and an invalid range both give an empty quote, so the quote cannot tell them apart.
TEST(WordRangeTests, QuoteKeepsTheTextBetweenWordsAndJoinsBlocksWithOneSpace) {
    struct Case {
        int first, last;
        QString quote;
    };
    const Case cases[] = {
        {0, 1, "Hello world,"},
        {1, 2, "world, said"},
        {7, 7, QStringLiteral("\u201cend\u201d")},
        {3, 6, "the cat. The"}, // the table card between them adds nothing
        {4, 11, QStringLiteral("cat. The \u201cend\u201d is near.")},
        {5, 5, ""}, // a card alone
        {10, 11, ""},
        {-1, 2, ""}, // outside the plan or reversed
        {2, 1, ""},
        {11, 12, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quote(sample(), c.first, c.last), c.quote) << c.first << "..." << c.last;
}

// Rows count from 0 below the header: row 0 is "Ann" and row 1 is "Bob". Without a row the whole
// table is given, header included. No value means that there is no such card or row, while an
// empty string means a card without text.
TEST(WordRangeTests, CardWordsOfTablesCodeAndImages) {
    struct Case {
        int token;
        std::optional<int> row;
        std::optional<QString> words;
    };
    const Case cases[] = {
        {5, std::nullopt, QStringLiteral("Name \u00b7 Age\nAnn\nBob \u00b7 7")},
        {5, 0, "Ann"}, // empty cells leave no separator
        {5, 1, QStringLiteral("Bob \u00b7 7")},
        {5, 2, std::nullopt}, // as many as the body rows: no such row
        {5, -2, std::nullopt},
        {10, std::nullopt, "let x = 1"},
        {11, std::nullopt, ""},          // an image's text, not its alt
        {0, std::nullopt, std::nullopt}, // a word token
        {12, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cardWords(sample(), c.token, c.row), c.words) << c.token;
    // A table without rows is still a card, so the answer is an empty text and not a missing one.
    EXPECT_EQ(cardWords(planOf({table("b1", {})}), 0, std::nullopt), QString());
}

// A place counts words inside each block: token 3 is word 3 of b1, but token 6 is word 0 of b3.
TEST(WordRangeTests, WordRangeCarriesTextAndPlace) {
    const ReadingPlan& plan = sample();
    EXPECT_EQ(wordRange(plan, 3, 6),
              (WordRange{3, 6, "the cat. The", std::nullopt, Place{"b1", 3, "b3", 0}}));
    EXPECT_EQ(wordRange(plan, 5, 5, 1),
              (WordRange{5, 5, QStringLiteral("Bob \u00b7 7"), 1, Place{"b2", 0, "b2", 0}}));
    // A row the table lacks falls back to the quote of the card, which is empty.
    EXPECT_EQ(wordRange(plan, 5, 5, 7).quote, "");
    // The token numbers are kept as given even though the plan ends at 11. The empty quote and the
    // missing place show that nothing was found there.
    EXPECT_EQ(wordRange(plan, 20, 21), (WordRange{20, 21, "", std::nullopt, std::nullopt}));

    // With a single number the result is a whole stretch of words. Number 1 gives b3, tokens 6 to
    // 9, because the table card before it is not counted, and 2 finds nothing although two cards
    // follow.
    EXPECT_EQ(wordRange(plan, 1), (WordRange{6, 9, QStringLiteral("The \u201cend\u201d is near."),
                                             std::nullopt, Place{"b3", 0, "b3", 3}}));
    EXPECT_EQ(wordRange(plan, 2), std::nullopt);
    EXPECT_EQ(wordRange(plan, -1), std::nullopt);
}

// With two tokens, one outside the plan means no place. With one token the nearest valid token is
// used instead: -5 becomes 0 and 99 becomes 11, and only a plan without tokens has no place.
TEST(WordRangeTests, PlacesAndTokensAtPlaces) {
    const ReadingPlan& plan = sample();
    EXPECT_EQ(place(plan, 8, 2), (Place{"b3", 2, "b1", 2})); // order is not checked
    EXPECT_EQ(place(plan, 0, 12), std::nullopt);
    EXPECT_EQ(place(plan, -5), (Place{"b1", 0, "b1", 0}));
    EXPECT_EQ(place(plan, 99), (Place{"b6", 0, "b6", 0}));
    EXPECT_EQ(place(planOf({separator("b1")}), 0), std::nullopt);

    struct Case {
        Place at;
        std::optional<int> token;
    };
    // The way back from a place adds the word number to the block's first token, so word 1 of b3
    // is 6 + 1 = 7. A word number that is too large stops at the block's last token, 9.
    const Case cases[] = {
        {{"b3", 1, "zz", 99}, 7},           // the end is not used
        {{"b3", 40, "b3", 40}, 9},          // beyond the block: its last token
        {{"b5", 0, "b5", 0}, std::nullopt}, // a block without tokens
        {{"b9", 0, "b9", 0}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(token(plan, c.at), c.token) << c.at.block.toStdString();
}

// The plan holds the accent as a separate mark and the quotes hold it as one character, and they
// still count as equal. The tokens must also be valid: {1, 0} has the empty quote that a reversed
// range would read, yet it does not stand.
TEST(WordRangeTests, StandsComparesUnderCanonicalEquivalence) {
    const ReadingPlan plan = planOf({textParagraph("b1", QStringLiteral("Un cafe\u0301 noir"))});
    struct Case {
        WordRange range;
        bool stands;
    };
    const Case cases[] = {
        {{0, 1, QStringLiteral("Un caf\u00e9"), {}, {}}, true},
        {{0, 1, QStringLiteral("un caf\u00e9"), {}, {}}, false},  // case counts
        {{0, 1, QStringLiteral("Un caf\u00e9 "), {}, {}}, false}, // no trimming
        {{1, 0, "", {}, {}}, false},
        {{2, 3, "noir", {}, {}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.range.stands(plan), c.stands) << c.range.first;
}

// The quote must cover whole tokens from its first word to its last. With near 3 both 1 and 5 are
// two tokens away and the earlier is taken; with near 4 the distances are 3 and 1, so 5 is taken.
// The search range also includes the code card at token 0, which is passed over.
TEST(WordRangeTests, WordsFindsWholeWordsNearestTheGivenToken) {
    const ReadingPlan plan =
        planOf({code("b1", "x"), textParagraph("b2", "cat concat cat, the cat sat")});
    // b2 tokens: cat 1, concat 2, "cat," 3, the 4, cat 5, sat 6.
    const IndexRange block{0, 7};
    struct Case {
        QString quote;
        int near;
        std::optional<ClosedRange> found;
    };
    const Case cases[] = {
        {"cat", 0, ClosedRange{1, 1}}, // never the "cat" inside "concat"
        {"cat", 4, ClosedRange{5, 5}}, // "cat," is a longer word: only 1 and 5 qualify
        {"cat", 3, ClosedRange{1, 1}}, // equally near 1 and 5: the earlier
        {"cat, the", 6, ClosedRange{3, 4}}, {"at", 1, std::nullopt}, // begins inside a word
        {"cat sat", 0, ClosedRange{5, 6}},  {"", 0, std::nullopt},   {"dog", 0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(words(plan, c.quote, block, c.near), c.found) << c.quote.toStdString();
    EXPECT_EQ(words(plan, "x", {0, 1}, 0), std::nullopt); // no word token to search
}

// Ranges that share a token overlap, except two different rows of one card. A range without a row
// takes in the whole card, so it overlaps row 1 whether it is the card alone or the wider 6 to 8.
TEST(WordRangeTests, OverlapsTreatsTableRowsAsSeparateOnOneCard) {
    struct Case {
        WordRange a, b;
        bool overlaps;
    };
    const Case cases[] = {
        {{2, 4, "", {}, {}}, {4, 6, "", {}, {}}, true},
        {{2, 4, "", {}, {}}, {5, 6, "", {}, {}}, false},
        {{7, 7, "", 1, {}}, {7, 7, "", 2, {}}, false},
        {{7, 7, "", 1, {}}, {7, 7, "", 1, {}}, true},
        {{7, 7, "", 1, {}}, {7, 7, "", {}, {}}, true},
        {{7, 7, "", 1, {}}, {6, 8, "", {}, {}}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.overlaps(c.b), c.overlaps) << c.a.first << "/" << c.b.first;
        // Asked from both sides, since the answer must not depend on which range is the receiver.
        EXPECT_EQ(c.b.overlaps(c.a), c.overlaps) << c.b.first << "/" << c.a.first;
    }
}

// Members without a value are left out when writing. When reading, a missing member and a null
// mean the same, the order of members is free and the unknown "x" is ignored.
TEST(WordRangeTests, StoredFormReadsOptionalMembersAndRejectsBrokenPlaces) {
    const WordRange full{3, 6, "the cat", 2, Place{"b1", 3, "b3", 0}};
    EXPECT_EQ(JsonCoding::compact(JsonCodec<WordRange>::encode(full)),
              R"({"first":3,"last":6,"quote":"the cat","row":2,)"
              R"("place":{"block":"b1","word":3,"endBlock":"b3","endWord":0}})");
    EXPECT_EQ(JsonCodec<WordRange>::decode(JsonCodec<WordRange>::encode(full)), full);

    const WordRange bare{1, 2, "a b", std::nullopt, std::nullopt};
    for (const char* text : {R"({"first":1,"last":2,"quote":"a b"})",
                             R"({"quote":"a b","place":null,"row":null,"last":2,"first":1,"x":0})"})
        EXPECT_EQ(JsonCodec<WordRange>::decode(JsonCoding::parse(text)), bare) << text;
    EXPECT_EQ(JsonCoding::compact(JsonCodec<WordRange>::encode(bare)),
              R"({"first":1,"last":2,"quote":"a b"})");

    // Row and place may be absent, but if present they must be complete and of the right type. The
    // failing texts lack the quote, give a number as a string, leave out endWord, or are an array
    // instead of an object.
    for (const char* text : {
             R"({"first":1,"last":2})",
             R"({"first":"1","last":2,"quote":""})",
             R"({"first":1,"last":2,"quote":"","place":{"block":"b1","word":0,"endBlock":"b1"}})",
             R"({"first":1,"last":2,"quote":"","row":"2"})",
             R"([1,2,""])",
         })
        EXPECT_THROW(JsonCodec<WordRange>::decode(JsonCoding::parse(text)), JsonDecodeError)
            << text;
}

// b3 puts three tokens in front, so both ends move by 3. The place does not change, because it
// counts from the start of b1 and b2. The first range, 1 to 3, crosses from b1 into b2 and settles
// too, as the text at its place is the same.
TEST(WordRangeTests, SettlesAfterABlockIsInsertedBefore) {
    const ReadingPlan before =
        planOf({textParagraph("b1", "Alpha beta."), textParagraph("b2", "Gamma delta epsilon.")});
    const ReadingPlan after =
        planOf({textParagraph("b3", "Three new words."), textParagraph("b1", "Alpha beta."),
                textParagraph("b2", "Gamma delta epsilon.")});
    for (const auto& [first, last] : {std::pair{1, 3}, std::pair{3, 4}}) {
        const WordRange range = wordRange(before, first, last);
        const auto settled = range.settled(after);
        ASSERT_TRUE(settled) << first;
        EXPECT_EQ(settled->first, first + 3);
        EXPECT_EQ(settled->last, last + 3);
        EXPECT_EQ(settled->quote, range.quote);
        EXPECT_EQ(settled->place, range.place);
    }
}

// "four" was at token 3. In the first case it now stands at 0 and 5, which are 3 and 2 away, so 5
// wins; in the second it stands at 0 and 6, both 3 away, so 0 wins. "Four" with a capital is not a
// match.
TEST(WordRangeTests, SettlesOnTheNearestOccurrenceInItsRewordedBlock) {
    const ReadingPlan before = planOf({textParagraph("b1", "one two three four five")});
    const WordRange four = wordRange(before, 3, 3); // expected again at token 3
    struct Case {
        QString reworded;
        std::optional<int> found;
    };
    const Case cases[] = {
        {"four one two three five four", 5},  // 2 away beats 3 away
        {"four a b c d e four", 0},           // equally near: the earlier
        {"fourteen four", 1},                 // only the whole word
        {"one two three five", std::nullopt}, // gone
        {"one two three Four five", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto settled = four.settled(planOf({textParagraph("b1", c.reworded)}));
        ASSERT_EQ(settled.has_value(), c.found.has_value()) << c.reworded.toStdString();
        if (!settled) continue;
        // The settled range gets a new place for the token where the word was found, not the one
        // it was saved with.
        EXPECT_EQ(*settled, (WordRange{*c.found, *c.found, "four", std::nullopt,
                                       Place{"b1", *c.found, "b1", *c.found}}));
    }
}

// In `shifted`, word 1 of b1 is "alpha", so the old place now reads "alpha beta. Gamma", and row 1
// of the table is now "Ann". Neither equals its quote, and the moved text is not looked for.
TEST(WordRangeTests, WideRangesAndRowsAreLostWhenTheirTextMoves) {
    const ReadingPlan before =
        planOf({textParagraph("b1", "Alpha beta."), textParagraph("b2", "Gamma delta."),
                table("b3", {{"H"}, {"Ann"}, {"Bob"}})});
    const WordRange across = wordRange(before, 1, 2); // "beta. Gamma"
    const WordRange row = wordRange(before, 4, 4, 1); // "Bob"
    ASSERT_EQ(row.quote, "Bob");

    // The same words still stand, but one word later: wide ranges are not searched for.
    const ReadingPlan shifted =
        planOf({textParagraph("b1", "So alpha beta."), textParagraph("b2", "Gamma delta."),
                table("b3", {{"H"}, {"Bob"}, {"Ann"}})});
    EXPECT_EQ(across.settled(shifted), std::nullopt);
    EXPECT_EQ(row.settled(shifted), std::nullopt);

    // b2, where the wide range ends, is gone, and the plan without blocks has no place at all to
    // settle on.
    const ReadingPlan deleted = planOf({textParagraph("b1", "Alpha beta.")});
    EXPECT_EQ(across.settled(deleted), std::nullopt);
    EXPECT_EQ(wordRange(before, 0, 0).settled(planOf({})), std::nullopt);

    // A row that still reads the same settles with its row.
    EXPECT_EQ(row.settled(before), row);
}

// Without a place there are just the token numbers to go by. If the quote reads the same there,
// the result gains a place. Otherwise nothing is searched: at {0, 1} the text is "Alpha beta.",
// though the quote stands one token later. Reversed ends, and token 4 in a plan of four tokens,
// also fail.
TEST(WordRangeTests, RangeWithoutPlaceSettlesOnlyWhereItStillReads) {
    const ReadingPlan plan =
        planOf({textParagraph("b1", "Alpha beta."), textParagraph("b2", "Gamma delta.")});
    const WordRange stored{1, 2, "beta. Gamma", std::nullopt, std::nullopt};
    EXPECT_EQ(stored.settled(plan),
              (WordRange{1, 2, "beta. Gamma", std::nullopt, Place{"b1", 1, "b2", 0}}));
    EXPECT_EQ((WordRange{0, 1, "beta. Gamma", {}, {}}).settled(plan), std::nullopt);
    EXPECT_EQ((WordRange{2, 1, "", {}, {}}).settled(plan), std::nullopt);
    EXPECT_EQ((WordRange{3, 4, "delta.", {}, {}}).settled(plan), std::nullopt);
}
