/*
 * Checks the way from written sentences to a finished page. DraftBlock::sentences cleans the
 * texts, joins them into runs and anchors a claim to each sentence that is left. A PageDraft then
 * numbers blocks and claims across its sections, and document() adds provenance and ties takeaways
 * to sentences. The offsets from the first step are carried into the later ones, so a change in
 * cleaning or joining moves claims and evidence as well.
 */
#include "Model/Marks.h"
#include "Pages/Citations/PageDraft.h"
#include "Reading/ReadingPlan.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <tuple>

namespace lumera {
namespace {

using Sentence = PageDraft::DraftBlock::Sentence;

SourceRef source(const QString& quote) {
    return SourceRef::inFile("a.c", 1, 1, quote, SourceRef::Check::unchecked());
}

Run run(const QString& text, Marks marks = Marks()) { return Run{text, marks, std::nullopt}; }

TEST(PageDraftSentences, CleansJoinsAndAnchorsEachSentence) {
    // The second sentence is markup alone and cleans to nothing, so it leaves no run, claim or
    // extra space, and its source goes with it. A backtick that is not closed turns the rest of
    // its sentence into code.
    const auto block = PageDraft::DraftBlock::sentences(
        Block::Kind::paragraph(),
        {Sentence{"A **bold** claim.", false, {source("x")}, std::nullopt},
         Sentence{"  **  ", false, {source("dropped")}, std::nullopt},
         Sentence{"Second\nline.", true, {}, QStringLiteral("A takeaway")},
         Sentence{"Uses `grep` here.", false, {}, std::nullopt},
         Sentence{"`a` b", false, {}, std::nullopt},
         Sentence{"Open `rest is code", false, {}, std::nullopt}});
    ASSERT_TRUE(block);
    EXPECT_EQ(block->runs,
              (std::vector<lumera::Run>{run("A bold claim."), run(" "), run("Second line."), run(" "),
                                run("Uses "), run("grep", Marks::code), run(" here."), run(" "),
                                run("a", Marks::code), run(" b"), run(" "), run("Open "),
                                run("rest is code", Marks::code)}));
    using Anchor = PageDraft::DraftClaim::Anchor;
    std::vector<Anchor> anchors;
    for (const PageDraft::DraftClaim& claim : block->claims)
        anchors.push_back(claim.anchor);
    // Each anchor starts one unit after the previous one ends, for the joining space: 0 + 13 + 1 =
    // 14, then 14 + 12 + 1 = 27. Lengths are those of the cleaned text, so "Uses `grep` here."
    // counts 15 and not 17.
    EXPECT_EQ(anchors, (std::vector<Anchor>{Anchor::text(0, 13), Anchor::text(14, 12),
                                            Anchor::text(27, 15), Anchor::text(43, 3),
                                            Anchor::text(47, 17)}));
    EXPECT_EQ(block->claims[0].sources, std::vector<SourceRef>{source("x")});
    EXPECT_TRUE(block->claims[1].isInference);
    // When no sentence has text left there is no block at all, so a caller has to test the result
    // before using it.
    EXPECT_FALSE(PageDraft::DraftBlock::sentences(Block::Kind::paragraph(),
                                                  {Sentence{"**", false, {}, std::nullopt}}));
}

TEST(PageDraftSentences, StretchesCountUtf16Units) {
    const auto block = PageDraft::DraftBlock::sentences(
        Block::Kind::paragraph(), {Sentence{QString::fromUtf8("\xF0\x9F\x8C\x8A e\xCC\x81t\xC3\xA9."), false, {}, std::nullopt},
                                   Sentence{QString::fromUtf8("\xE6\xB5\xB7."), false, {}, std::nullopt}});
    ASSERT_TRUE(block);
    using Anchor = PageDraft::DraftClaim::Anchor;
    // Two units for the emoji, one for the space, two for the decomposed é, then one each for t,
    // the composed é and the full stop make 8. Composing the text on the way would give 7.
    EXPECT_EQ(block->claims.at(0).anchor, Anchor::text(0, 8));
    EXPECT_EQ(block->claims.at(1).anchor, Anchor::text(9, 2));
}

PageDraft twoSections() {
    PageDraft draft;
    draft.gist = "What the page says.";
    PageDraft::DraftBlock first = *PageDraft::DraftBlock::sentences(
        Block::Kind::paragraph(), {Sentence{"Tides turn twice a day.", false, {source("a")}, std::nullopt},
                                   Sentence{"The moon pulls them.", false, {source("b")}, QStringLiteral("The moon moves tides.")}});
    PageDraft::DraftBlock table{Block::Kind::table({{"Name", "Size"}, {"moon", "small"}}), {}, {}};
    // The table is built without sentences(), so its claim is added by hand, with a row anchor in
    // place of a text range.
    table.claims.push_back({PageDraft::DraftClaim::Anchor::row(0), false, {source("c")}, QStringLiteral("Dropped")});
    PageDraft::DraftBlock last = *PageDraft::DraftBlock::sentences(
        Block::Kind::paragraph(), {Sentence{"Far past.", false, {}, QStringLiteral("Late")}});
    // The block's text is 9 units long, so no sentence of it reaches offset 400.
    last.claims[0].anchor = PageDraft::DraftClaim::Anchor::text(400, 1);
    draft.sections = {{"Tides", QStringLiteral("tides"), {first}}, {"Moon", std::nullopt, {table, last}}};
    return draft;
}

TEST(PageDraft, NumbersBlocksAndClaimsOverThePage) {
    const PageDraft draft = twoSections();
    std::vector<QString> ids;
    for (const Block& block : draft.blocks())
        ids.push_back(block.id + ":" + block.text());
    // Headings take numbers from the same count as other blocks, which makes the first section's
    // text b2. The table's text() is empty because its cells belong to its kind, not to runs.
    EXPECT_EQ(ids, (std::vector<QString>{"b1:Tides", "b2:Tides turn twice a day. The moon pulls them.",
                                         "b3:Moon", "b4:", "b5:Far past."}));
    EXPECT_TRUE(draft.blocks()[2].isHeading());
    const std::vector<Claim> claims = draft.claims();
    ASSERT_EQ(claims.size(), 4u);
    EXPECT_EQ(claims[0].id, "c1");
    // The first sentence has 23 units and a space follows it, hence 24.
    EXPECT_EQ(claims[1].anchor, Claim::Anchor::text("b2", 24, 20));
    EXPECT_EQ(claims[2].anchor, Claim::Anchor::row("b4", 0));
    EXPECT_EQ(claims[3].id, "c4");
    EXPECT_EQ(claims[3].anchor, Claim::Anchor::text("b5", 400, 1));
}

TEST(PageDraft, TheDocumentCarriesProvenanceAndTakeaways) {
    GeneratedPage generated;
    generated.question = "Why tides?";
    generated.provider = "Claude";
    generated.model = "m1";
    generated.format = "Page";
    const QUuid id = QUuid::createUuid();
    PageDraft draft = twoSections();
    draft.title = "Not used";
    // The title passed here is the one the page gets, not the draft's own.
    const Document page = draft.document(id, "Tides", Date{10}, QStringLiteral("Claude"), "m1", generated);
    EXPECT_EQ(page.id, id);
    EXPECT_EQ(page.title, "Tides");
    EXPECT_EQ(page.source.kind, Source::Kind::research);
    EXPECT_EQ(page.source.app, "Claude");
    EXPECT_FALSE(page.source.url);
    EXPECT_EQ(page.generated, generated);
    EXPECT_EQ(page.claims->size(), 4u);
    EXPECT_FALSE(page.sectionPlan);
    EXPECT_FALSE(page.blocksMinted);
    ASSERT_TRUE(page.salience);
    EXPECT_EQ(page.salience->gist, "What the page says.");
    EXPECT_EQ(page.salience->model, "m1");
    EXPECT_EQ(page.salience->contentHash.size(), 64);
    // The takeaway rests on the second sentence of b2; the row's is dropped; one past the
    // last sentence of its block rests on the block's first.
    ASSERT_EQ(page.salience->takeaways->size(), 2u);
    const auto& takeaways = *page.salience->takeaways;
    EXPECT_EQ(takeaways[0].text, "The moon moves tides.");
    EXPECT_EQ(takeaways[1].text, "Late");
    EXPECT_NE(takeaways[0].evidence, takeaways[1].evidence);
    const ReadingPlan plan(page, {}, true);
    // Block indices count from 0, so b2 is 1 and b5 is 4. The evidence must equal the id of a
    // sentence that ReadingPlan makes from the same page, or the search finds nothing.
    for (const auto& [takeaway, block, start] :
         std::vector<std::tuple<Salience::Takeaway, int, qsizetype>>{{takeaways[0], 1, 24}, {takeaways[1], 4, 0}}) {
        const auto sentence = std::find_if(plan.sentences.begin(), plan.sentences.end(),
                                           [&](const auto& s) { return s.id() == takeaway.evidence; });
        ASSERT_NE(sentence, plan.sentences.end());
        EXPECT_EQ(sentence->block, block);
        EXPECT_EQ(sentence->range.location, start);
    }

    // A draft without sections gives lists that are present but empty, not absent ones.
    const Document empty = PageDraft{}.document(id, "Empty", Date{}, std::nullopt, "m1", generated);
    ASSERT_TRUE(empty.claims);
    EXPECT_TRUE(empty.claims->empty());
    ASSERT_TRUE(empty.salience->takeaways);
    EXPECT_TRUE(empty.salience->takeaways->empty());
}

} // namespace
} // namespace lumera
