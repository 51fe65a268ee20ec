/*
 * Checks how CitationIndex ties a document's claims to places in a ReadingPlan and leads from a
 * claim back to the token where it starts. A claim names its block by id, with either a character
 * span or a table row; the index turns that into a sentence, row or block position. Most tests
 * share the blocks and claims below and copy them into a fresh document. Sentence, block and token
 * numbers hold only for the plan they came from, so a test keeps the plan when it asks for tokens.
 */
#include "Reading/CitationIndex.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

Block citedBlock(QString id, Block::Kind kind, QString text = {}) {
    std::vector<Run> runs;
    // Tables and separators are made without text and so get no run at all, rather than one empty
    // run.
    if (!text.isEmpty()) runs.push_back(Run{std::move(text), Marks(), {}});
    return Block{std::move(id), std::move(kind), std::move(runs), {}, {}, {}};
}

Claim textClaim(QString id, QString citedBlock, int start, int length) {
    return Claim{std::move(id), Claim::Anchor::text(std::move(citedBlock), start, length), false, {}};
}
Claim rowClaim(QString id, QString citedBlock, int row) {
    return Claim{std::move(id), Claim::Anchor::row(std::move(citedBlock), row), false, {}};
}

// The claims stay optional so that a test can tell a document that has none recorded from one with
// an empty list.
Document page(std::vector<Block> blocks, std::optional<std::vector<Claim>> claims) {
    Document document{.id = QUuid::createUuid(),
                      .title = "Page",
                      .source = Source{Source::Kind::research, "Claude"},
                      .createdAt = Date{0},
                      .blocks = std::move(blocks)};
    document.claims = std::move(claims);
    return document;
}

ReadingPlan citedPlanOf(Document document) {
    return ReadingPlan(std::move(document), {}, false);
}

// Keeps the order of the claims, so comparing ids checks the sequence as well as the selection.
std::vector<QString> ids(const std::vector<Claim>& claims) {
    std::vector<QString> result;
    for (const auto& claim : claims)
        result.push_back(claim.id);
    return result;
}

// Blocks: 0 heading, 1 paragraph of two claimed sentences, 2 table, 3 code, 4 paragraph whose
// claim starts past its text.
const std::vector<Block> blocks{
    citedBlock("b1", Block::Kind::heading(1), "Findings"),
    citedBlock("b2", Block::Kind::paragraph(), "Cells divide often. They also grow."),
    citedBlock("b3", Block::Kind::table({{"Name", "Size"}, {"a", "1"}, {"b", "2"}, {"c", "3"}})),
    citedBlock("b4", Block::Kind::code(), "x = 1"),
    citedBlock("b5", Block::Kind::paragraph(), "Late start."),
};
// The spans fit the sentences of b2: the first is 19 characters long, a space follows, and the
// second starts at 20 with 15. c5 starts far beyond its block's 11 characters, and c6 names a
// block that doesn't exist.
const std::vector<Claim> claims{
    textClaim("c1", "b2", 0, 19), textClaim("c2", "b2", 20, 15), rowClaim("c3", "b3", 2),
    textClaim("c4", "b4", 0, 5),  textClaim("c5", "b5", 500, 3), textClaim("c6", "b99", 0, 1),
};

} // namespace

TEST(CitationIndex, NeedsADocumentWithClaims) {
    EXPECT_FALSE(CitationIndex::make(citedPlanOf(page(blocks, std::nullopt))));
    EXPECT_FALSE(CitationIndex::make(citedPlanOf(page(blocks, std::vector<Claim>{}))));
    // Claims alone are enough for an index. Without blocks there is nowhere to put them, so they
    // are kept in the list while the lookup maps stay empty.
    const auto index = CitationIndex::make(citedPlanOf(page({}, claims)));
    ASSERT_TRUE(index);
    EXPECT_EQ(index->claims, claims);
    EXPECT_TRUE(index->bySentence.empty() && index->byRow.empty() && index->byBlock.empty());
}

TEST(CitationIndex, PlacesEachClaimOnItsSentenceRowOrBlock) {
    const ReadingPlan plan = citedPlanOf(page(blocks, claims));
    const auto index = CitationIndex::make(plan);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->claims, claims);

    // Sentence 0 is the heading's; the paragraph's claims are sentences 1 and 2.
    ASSERT_EQ(plan.sentences.size(), 4u);
    // Table and code blocks make no sentences, so the four are the heading, the two of the
    // paragraph and "Late start.".
    EXPECT_EQ(index->claimOnSentence(1), claims[0]);
    EXPECT_EQ(index->claimOnSentence(2), claims[1]);
    EXPECT_FALSE(index->claimOnSentence(0));
    EXPECT_EQ(index->sentenceOf, (std::map<QString, int>{{"c1", 1}, {"c2", 2}}));

    // The first argument is the block's position in the document, not its id, and the second is
    // the row the claim names.
    EXPECT_EQ(index->claimOnRow(2, 2), claims[2]);
    EXPECT_FALSE(index->claimOnRow(2, 1));
    EXPECT_FALSE(index->claimOnRow(1, 2));
    // A code block has no sentences, so its text claim is placed on the whole block.
    EXPECT_EQ(index->claimOnBlock(3), claims[3]);
    EXPECT_FALSE(index->claimOnBlock(4)); // its block has a sentence, but not at offset 500

    // Lookup by id works on the full list, so a claim that could not be placed is still found.
    EXPECT_EQ(index->claim("c6"), claims[5]);
    EXPECT_FALSE(index->claim("c7"));
}

TEST(CitationIndex, FindsTheTokenWhereEachClaimStarts) {
    const ReadingPlan plan = citedPlanOf(page(blocks, claims));
    const auto index = CitationIndex::make(plan);
    ASSERT_TRUE(index);
    // Tokens: 0 "Findings", 1-3 "Cells divide often.", 4-6 "They also grow.", 7 table card,
    // 8 code card, 9-10 "Late start.".
    const struct {
        QString claim;
        std::optional<int> token;
    } cases[] = {
        {"c1", 1}, {"c2", 4}, {"c3", 7}, {"c4", 8}, {"c5", 9}, {"c6", std::nullopt},
    };
    // c2 leads to its own sentence's first token, while a row claim leads to the card of the whole
    // table. c5 matches no sentence and falls back to its block's first token, 9. Only c6, without
    // a block, has no token.
    for (const auto& c : cases)
        EXPECT_EQ(index->token(*index->claim(c.claim), plan), c.token) << c.claim.toStdString();

    // A text claim on a block without tokens has no first token.
    Document separated =
        page({citedBlock("b1", Block::Kind::separator())}, {{textClaim("c", "b1", 0, 1)}});
    const ReadingPlan empty = citedPlanOf(separated);
    const auto none = CitationIndex::make(empty);
    // A separator makes no token, yet the claim still has a place on its block; being placed does
    // not mean there is a token to jump to.
    EXPECT_EQ(none->claimOnBlock(0), textClaim("c", "b1", 0, 1));
    EXPECT_FALSE(none->token(none->claims[0], empty));
}

TEST(CitationIndex, ClaimsOfASectionFollowTheirBlocks) {
    const auto index = CitationIndex::make(citedPlanOf(page(blocks, claims)));
    ASSERT_TRUE(index);
    const struct {
        // Half-open like token ranges: {1, 3} takes blocks 1 and 2. c6 appears in none of the
        // cases because its block is not in the document.
        IndexRange blocks;
        std::vector<QString> claims;
    } cases[] = {
        {{0, 5}, {"c1", "c2", "c3", "c4", "c5"}},
        {{1, 3}, {"c1", "c2", "c3"}},
        {{3, 5}, {"c4", "c5"}}, // c5 was placed nowhere but its block is here
        {{0, 1}, {}},
    };
    for (const auto& c : cases) {
        ReadingPlan::Section section;
        section.blocks = c.blocks;
        EXPECT_EQ(ids(index->claimsIn(section)), c.claims) << c.blocks.lower;
    }
}

TEST(CitationIndex, TheLastClaimOnAPlaceWins) {
    // Both claims start in the same sentence; a second row claim on row 0 replaces the first.
    const std::vector<Claim> sharing{textClaim("early", "b2", 0, 19),
                                     textClaim("late", "b2", 0, 19), rowClaim("r1", "b3", 0),
                                     rowClaim("r2", "b3", 0)};
    const ReadingPlan plan = citedPlanOf(page(blocks, sharing));
    const auto index = CitationIndex::make(plan);
    ASSERT_TRUE(index);
    // Guards the at() calls below, which throw when the key is missing.
    ASSERT_TRUE(index->sentenceOf.count("late"));
    EXPECT_EQ(index->claimOnSentence(index->sentenceOf.at("late")), sharing[1]);
    // The lookup from claim to sentence keeps both, and claimsIn below lists all four; only the
    // lookup from a place to its claim gives the later one.
    EXPECT_EQ(index->sentenceOf.at("early"), index->sentenceOf.at("late"));
    EXPECT_EQ(index->claimOnRow(2, 0), sharing[3]);
    ReadingPlan::Section all;
    all.blocks = {0, 5};
    EXPECT_EQ(ids(index->claimsIn(all)), (std::vector<QString>{"early", "late", "r1", "r2"}));
}

TEST(CitationIndex, ClaimsOnARepeatedIdGoToTheFirstBlock) {
    const std::vector<Block> twice{citedBlock("b1", Block::Kind::paragraph(), "One here."),
                                   citedBlock("b1", Block::Kind::paragraph(), "Two there."),
                                   citedBlock("b2", Block::Kind::table({{"h"}, {"r"}}))};
    const std::vector<Claim> onB1{textClaim("t", "b1", 0, 9), rowClaim("r", "b2", 0)};
    const ReadingPlan plan = citedPlanOf(page(twice, onB1));
    const auto index = CitationIndex::make(plan);
    ASSERT_TRUE(index);
    // The second b1 is left out of the map but still counts as a block, so b2 stands at 2.
    EXPECT_EQ(index->blockOf, (std::map<QString, int>{{"b1", 0}, {"b2", 2}}));
    ASSERT_TRUE(index->sentenceOf.count("t"));
    EXPECT_EQ(plan.sentences[index->sentenceOf.at("t")].block, 0);
    // Token 0 is "One"; the second block would have given 2.
    EXPECT_EQ(index->token(onB1[0], plan), 0);
}

TEST(CitationIndex, ATokenQuestionAgainstAnotherPlanAnswersNone) {
    const auto index = CitationIndex::make(citedPlanOf(page(blocks, claims)));
    const ReadingPlan other = citedPlanOf(page({citedBlock("b2", Block::Kind::code(), "x")}, claims));
    // The index has b2 as block 1 with sentence 2, but this plan holds a single code block and no
    // sentences. The answer must be none, not a read past the end of the plan's lists.
    EXPECT_FALSE(index->token(claims[1], other));
}
