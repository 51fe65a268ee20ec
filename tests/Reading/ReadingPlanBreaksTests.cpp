/*
 * Checks where a text may be divided into sections and whether a choice of divisions is allowed.
 * Plans built from small documents yield candidate breaks, each with an exclusive token end, the
 * words up to it and an anchor; resolving an anchor leads back to a token end. The checks on
 * section ends need no document: they run on hand-made candidates, where the words of a section
 * are the difference between two running totals.
 */
#include "Reading/ReadingPlan.h"
#include "ReadingPlanTestSupport.h"

#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::PlanTest;
using Candidate = ReadingPlan::BreakCandidate;

namespace {

std::vector<int> candidateEnds(const std::vector<Candidate>& candidates) {
    std::vector<int> ends;
    for (const auto& candidate : candidates)
        ends.push_back(candidate.end);
    return ends;
}

// Each pair is a token end and the words from the start of the text up to it, not the words since
// the previous candidate. Anchors stay empty, as the tests using these candidates look at ends and
// words only.
std::vector<Candidate> candidatesAt(std::initializer_list<std::pair<int, int>> endsAndWords) {
    std::vector<Candidate> candidates;
    for (auto [end, words] : endsAndWords)
        candidates.push_back({end, words, {}});
    return candidates;
}

} // namespace

TEST(ReadingPlanBreaks, BlockEndsButNotHeadingsAndTheEndOfTheText) {
    // The separator takes the id b4 but gives no token, so the last two blocks are b5 and b6 while
    // their tokens follow the table's directly.
    const auto built =
        plan(document({heading(1, "Title here"), paragraph("One. Two three."), table({{"x"}}),
                       separator(), paragraph("Four."), heading(2, "Closing")}));
    const auto candidates = built.breakCandidates();
    // Tokens: 0-1 heading, 2-4 paragraph, 5 table, 6 paragraph, 7 heading.
    EXPECT_EQ(candidateEnds(candidates), (std::vector<int>{5, 6, 7, 8}));
    // The heading's two words count along with the paragraph's three, although the heading's own
    // end at token 2 is no candidate.
    EXPECT_EQ(candidates[0].words, 5);
    EXPECT_EQ(candidates[1].words, 5); // a card adds no words
    // A block's end is anchored without an offset. The sentence is the last one in the block: s1
    // is the heading, s2 and s3 are the paragraph's. The table has no sentence, so its anchor
    // names none.
    EXPECT_EQ(candidates[0].anchor, (SectionPlan::Anchor{"b2", std::nullopt, QString("s3")}));
    EXPECT_EQ(candidates[1].anchor, (SectionPlan::Anchor{"b3", std::nullopt, std::nullopt}));
    // The text's last token is a heading's: it still gives the final candidate.
    EXPECT_EQ(candidates[3].anchor, (SectionPlan::Anchor{"b6", std::nullopt, QString("s5")}));
    EXPECT_EQ(candidates[3].words, 7);
    // Without tokens there is no last token to give the final candidate.
    EXPECT_TRUE(ReadingPlan::breakCandidates(built.document, {}, {}, {}).empty());
}

TEST(ReadingPlanBreaks, SentenceEndsInsideABlockLongerThanTheMaximum) {
    const auto built = plan(document({paragraph(prose(1000)), paragraph(prose(40))}));
    const auto candidates = built.breakCandidates();
    // 50 sentences of 20 words, then the second block's end.
    ASSERT_EQ(candidates.size(), 51u);
    // The 50th sentence is left out of the loop because it ends the block, and its anchor
    // therefore has no offset.
    for (int k = 0; k < 49; ++k) {
        const auto& candidate = candidates[size_t(k)];
        EXPECT_EQ(candidate.end, 20 * (k + 1));
        EXPECT_EQ(candidate.words, 20 * (k + 1));
        const auto& token = built.tokens[size_t(candidate.end - 1)];
        // The offset points just after the sentence's last word, before any white space that
        // follows.
        EXPECT_EQ(candidate.anchor.offset, token.range.end());
        EXPECT_EQ(candidate.anchor, built.anchor(built.sentences[size_t(k)]));
    }
    EXPECT_EQ(candidates[49].end, 1000);
    EXPECT_EQ(candidates[49].anchor, (SectionPlan::Anchor{"b1", std::nullopt, QString("s50")}));

    // At the maximum exactly, the block is not too long for one section.
    const auto atMaximum = plan(document({paragraph(prose(900)), paragraph(prose(40))}));
    EXPECT_EQ(candidateEnds(atMaximum.breakCandidates()), (std::vector<int>{900, 940}));
}

TEST(ReadingPlanBreaks, ResolvingAnchors) {
    // "Alpha beta. Gamma  delta. Eps" — words end at 5, 11, 17, 25, 30.
    const auto built = plan(
        document({heading(1, "Head"), paragraph("Alpha beta. Gamma  delta. Eps"), table({{"x"}})}));
    const auto& tokens = built.tokens;
    // An empty end means that the anchor resolves to nothing.
    struct Case {
        const char* name;
        SectionPlan::Anchor anchor;
        std::optional<int> end;
    };
    // Tokens: 0 heading, 1-5 paragraph, 6 table. Offsets 11 and 12, from the end of "beta." to the
    // start of "Gamma", both give end 3; 13 is already inside "Gamma" and gives nothing. A
    // heading's end resolves too, although it is not offered as a candidate.
    const Case cases[] = {
        {"end of a block", {"b2", {}, {}}, 6},
        {"end of a card's block", {"b3", {}, {}}, 7},
        {"end of a heading", {"b1", {}, {}}, 1},
        {"unknown block", {"b9", {}, {}}, {}},
        {"just after a sentence's last word", {"b2", 11, {}}, 3},
        {"at the start of the next word", {"b2", 12, {}}, 3},
        {"past the start of the next word", {"b2", 13, {}}, {}},
        {"inside a word", {"b2", 9, {}}, {}},
        {"after a word that ends no sentence", {"b2", 5, {}}, {}},
        {"before every word", {"b2", 3, {}}, {}},
        {"end of the second sentence, wide gap", {"b2", 26, {}}, 5},
        {"at the block's last word's end", {"b2", 30, {}}, 6},
        {"far past the text", {"b2", 500, {}}, 6},
        {"an offset into a card", {"b3", 0, {}}, {}},
        {"a sentence id takes no part", {"b2", 11, QString("s9")}, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadingPlan::resolve(c.anchor, tokens, built.blockTokens), c.end) << c.name;
    // The block is looked up in the map, so an empty map resolves nothing even when the tokens are
    // there.
    EXPECT_EQ(ReadingPlan::resolve({"b2", {}, {}}, tokens, {}), std::nullopt);
}

TEST(ReadingPlanBreaks, BlockTokensOfRepeatedIds) {
    Document doc = document({paragraph("one two"), paragraph("three"), paragraph("four five")});
    doc.blocks.edit()[2].id = "b1";
    const auto built = plan(doc);
    EXPECT_EQ(built.blockTokens.size(), 2u);
    // The later block with the same id wins: tokens 3 and 4 replace the first block's 0 and 1.
    EXPECT_EQ(built.blockTokens.at("b1"), (IndexRange{3, 5}));
    EXPECT_EQ(built.blockTokens.at("b2"), (IndexRange{2, 3}));
}

TEST(ReadingPlanBreaks, ProblemsWithSectionEnds) {
    // Ends 30 and 35 share the total 400, as when only a card lies between them.
    const auto candidates = candidatesAt({{10, 100}, {20, 250}, {30, 400}, {35, 400}, {40, 550}});
    const ReadingPlan::Options options{600, 150, 300};
    struct Case {
        std::vector<int> ends;
        std::optional<QString> problem;
    };
    // The rows also fix which problem is named first. In {7, 30} the wrong last end comes before
    // the unknown token 7; {20, 20, 40} is reported as out of order, not as a section of 0 words;
    // {10, 40} names the first section's 100 words, not the second's 450.
    const Case cases[] = {
        {{}, QString("no sections")},
        {{20}, QString("the last section does not end at the end of the text")},
        {{7, 30}, QString("the last section does not end at the end of the text")},
        {{20, 25, 40}, QString("token 25 is not a candidate break")},
        {{20, 20, 40}, QString("breaks are out of order")},
        {{20, 10, 40}, QString("breaks are out of order")},
        {{0, 20, 40}, QString("token 0 is not a candidate break")},
        {{10, 40}, QString("a section has 100 words")},
        {{40}, QString("a section has 550 words")},
        {{20, 35, 40}, std::nullopt}, // 250, 150, 150: the minimum is allowed
        {{30, 40}, QString("a section has 400 words")},
        {{20, 40}, std::nullopt}, // 250, 300: the maximum is allowed
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadingPlan::problem(c.ends, candidates, options), c.problem)
            << c.problem.value_or("none").toStdString();
    }
    EXPECT_EQ(ReadingPlan::problem({10}, {}, options),
              QString("the last section does not end at the end of the text"));
}

TEST(ReadingPlanBreaks, WhetherAllowedEndsExist) {
    // Every step from 0 to the last candidate must have 150 to 900 words. A total of 1300 is too
    // much for one section, but stopping at 500 leaves sections of 500 and 800.
    const ReadingPlan::Options options{600, 150, 900};
    EXPECT_FALSE(ReadingPlan::hasValidEnds({}, options));
    EXPECT_FALSE(ReadingPlan::hasValidEnds(candidatesAt({{5, 120}}), options));
    EXPECT_TRUE(ReadingPlan::hasValidEnds(candidatesAt({{5, 600}}), options));
    // Reachable only through the middle candidate.
    EXPECT_TRUE(ReadingPlan::hasValidEnds(candidatesAt({{5, 100}, {7, 500}, {9, 1300}}), options));
    // 900 words from a candidate that no allowed section reaches do not count.
    EXPECT_FALSE(ReadingPlan::hasValidEnds(candidatesAt({{5, 100}, {7, 1000}}), options));
}

TEST(ReadingPlanBreaks, TheAnchorOfASentenceResolvesToItsEnd) {
    const auto built =
        plan(document({paragraph("First sentence here. Second one.  "), table({{"x"}})}));
    // The first sentence ends inside its block and the second, with its trailing blanks, at the
    // block's end, so both forms of anchor are resolved.
    for (const auto& sentence : built.sentences) {
        const auto anchor = built.anchor(sentence);
        ASSERT_TRUE(anchor);
        EXPECT_EQ(anchor->sentence, sentence.id());
        EXPECT_EQ(ReadingPlan::resolve(*anchor, built.tokens, built.blockTokens),
                  sentence.tokens.upper);
    }
    // A sentence without tokens has no last word to anchor to.
    ReadingPlan::Sentence empty;
    EXPECT_FALSE(built.anchor(empty));
}
