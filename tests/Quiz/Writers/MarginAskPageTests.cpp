/*
 * Tests asking about a page that was itself written from sources. place collects the citations
 * under the selected words, those of the whole page, and the page's text. evidence turns citations
 * into passages a model can be given, and gather chooses among them and decides whether the page's
 * own text goes along. The helpers build sources that passed their check, so a test marks the
 * exceptions itself.
 */
#include "Quiz/Writers/MarginAsk.h"

#include "Quiz/QuizLibrary.h"
#include "Quiz/Writers/WriterTestSupport.h"
#include "Reading/CitationIndex.h"

#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::MarginAsk;

namespace {

const SourceRef::Check passed = SourceRef::Check::passed(SourceRef::QuoteKind::doc);

// The path and line numbers are the same for each source made here, so two of them differ only by
// quote and lines.
SourceRef fileSource(QString quote, std::vector<QString> lines) {
    CitedFile file;
    file.lines = std::move(lines);
    return SourceRef::inFile(QStringLiteral("notes/tides.md"), 3, 4, std::move(quote), passed, file);
}

// The document is optional and may be one the store doesn't hold, which decides whether evidence
// can use stored passages.
SourceRef passageSource(std::optional<QUuid> document, QString block, QString quote) {
    return SourceRef::inPassage({QStringLiteral("marsh.md"), document, QStringLiteral("Salt marshes"), std::move(block)},
                                std::move(quote), passed);
}

// The 2 is the block of the citing claim on the page, and it comes back as the block of the
// passage made from a file.
PagePlace::Cited cited(QString claim, SourceRef source, std::optional<SourceState> state = std::nullopt) {
    return {std::move(claim), 2, std::move(source), state};
}

} // namespace

TEST(MarginAskPage, PageContextKeepsToItsBudget) {
    // The budget is 8000 characters of section text. The first section uses 6000, the second is
    // cut to the 2000 left, and the third gets nothing and isn't counted.
    const std::vector<PagePlace::Section> sections{{"First", QString(6000, 'a')},
                                                   {std::nullopt, QString(5000, 'b')},
                                                   {"Third", QStringLiteral("never shown")}};
    const auto [text, given] = pageContext(sections);
    EXPECT_EQ(given, 2);
    const QStringList lines = text->split('\n');
    // Four lines and not five: a section without a title gets no heading line of its own.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("Claude's page, which the reader is on. Written by you earlier from the sources: it is not evidence for itself."));
    EXPECT_EQ(lines[1], QStringLiteral("## First"));
    EXPECT_EQ(lines[2].size(), 6000);
    EXPECT_EQ(lines[3], QString(2000, 'b'));

    // A heading with no text under it isn't worth sending, so there is no context at all and not
    // just the opening line.
    const auto [none, zero] = pageContext({{"Empty", QString()}});
    EXPECT_FALSE(none);
    EXPECT_EQ(zero, 0);
}

TEST(MarginAskPage, EvidenceStandsForWhatTheCitationsCite) {
    QuizTest::SmallLibrary library;
    const QUuid page = QUuid::createUuid();
    // The first two citations share one source and make one passage. The third quote is no longer
    // in its file's lines, the fourth names a document the store doesn't have, and the fifth names
    // one it has.
    const std::vector<PagePlace::Cited> citations{
        cited("c1", fileSource(QStringLiteral("the  tide turns"), {"At dusk", "the tide turns."})),
        cited("c2", fileSource(QStringLiteral("the  tide turns"), {"At dusk", "the tide turns."})),
        cited("c3", fileSource(QStringLiteral("a quote that moved"), {"Other lines."})),
        cited("c4", passageSource(QUuid::createUuid(), "b3", QStringLiteral("Cordgrass holds the mud"))),
        cited("c5", passageSource(library.marsh, "b3", QStringLiteral("Cordgrass holds the mud against")),
              SourceState::fileChanged),
    };
    const std::vector<PassageHit> found = evidence(citations, *library.store, page, Date{42});
    // Has to stop the test when it fails, since the code below reads the first three passages and
    // takes the rest from the fourth on.
    ASSERT_GE(found.size(), 4u);
    // Passages made here have no row in the store. They count down from -1, which keeps them apart
    // from stored passages, whose ids are above zero.
    EXPECT_EQ(found[0].id, -1);
    // The quote is found in the lines in spite of its extra blank, so the lines stand alone. Two
    // lines further down, a quote that isn't found is put in front of them.
    EXPECT_EQ(found[0].text, QStringLiteral("At dusk\nthe tide turns."));
    EXPECT_EQ(found[0].title, citations[0].source.location());
    // Of the two claims with the same source, the first gives its name to the passage.
    EXPECT_EQ(found[0].claim, QStringLiteral("c1"));
    EXPECT_EQ(found[0].documentID, page);
    EXPECT_EQ(found[0].block, 2);
    EXPECT_EQ(found[0].source.kind, Source::Kind::research);
    EXPECT_EQ(found[1].id, -2);
    EXPECT_EQ(found[1].text, QStringLiteral("a quote that moved\nOther lines."));
    EXPECT_EQ(found[2].id, -3);
    // Without a stored document the quote itself is the only text there is.
    EXPECT_EQ(found[2].text, QStringLiteral("Cordgrass holds the mud"));
    EXPECT_EQ(found[2].title, QStringLiteral("Salt marshes"));
    // The stored passages of block b3 and its neighbours, marked as old text.
    const std::vector<PassageHit> stored(found.begin() + 3, found.end());
    EXPECT_EQ(stored.size(), 3u);
    for (const PassageHit& passage : stored) {
        EXPECT_EQ(passage.documentID, library.marsh);
        EXPECT_GT(passage.id, 0);
        // The note on the old text follows the passage's own heading after a dot, or stands alone
        // when the passage has none.
        EXPECT_TRUE(passage.heading->endsWith(QStringLiteral(" \u00B7 File changed since this was imported; this is the old text")) ||
                    *passage.heading == QStringLiteral("File changed since this was imported; this is the old text"));
    }
    EXPECT_TRUE(stored.front().text.contains(QStringLiteral("Cordgrass")));
}

TEST(MarginAskPage, APagesClaimsGiveTheirCheckedSources) {
    Document document = QuizTest::document(
        QStringLiteral("Written"), {QuizTest::paragraph(1, QStringLiteral("Tides follow the moon. Marshes hold carbon.")),
                                    QuizTest::paragraph(2, QStringLiteral("Herons hunt at low water."))});
    // This marks the document as a written page. Without it place reports no page, as the end of
    // the test shows.
    document.generated = GeneratedPage{};
    const SourceRef first = fileSource(QStringLiteral("moon"), {"moon"});
    SourceRef failed = fileSource(QStringLiteral("x"), {"x"});
    // A source that failed its check must not be offered as evidence. It sits between two good
    // ones so that leaving it out shifts the position of the last.
    failed.check = SourceRef::Check::failed(SourceRef::Failure::notAtLines(3));
    const SourceRef third = fileSource(QStringLiteral("low water"), {"low water"});
    // The offsets cover one sentence each: 22 characters for the first and 25 for the second. The
    // third source is used by both claims.
    document.claims = std::vector<Claim>{
        Claim{QStringLiteral("c1"), Claim::Anchor::text(QStringLiteral("b1"), 0, 22), false, {first, failed, third}},
        Claim{QStringLiteral("c2"), Claim::Anchor::text(QStringLiteral("b2"), 0, 25), false, {third}},
    };
    const ReadingPlan plan(document, ReadingPlan::Options(), false);
    const std::optional<CitationIndex> citations = CitationIndex::make(plan);
    ASSERT_TRUE(citations);
    // The states stand in the order of the claim's sources, the failed one included. They must be
    // matched before that one is left out, otherwise the third source would take its state,
    // current, in place of fileGone. The second claim has no entry.
    const PageFreshness freshness{{"c1", {SourceState::changed, SourceState::current, SourceState::fileGone}}};

    // Words 0 and 1 lie inside the first claim, so only its sources count as cited under the
    // selection.
    const Place on = place(WordRange{0, 1, {}, {}, {}}, plan, &*citations, &freshness);
    ASSERT_TRUE(on.page);
    ASSERT_EQ(on.page->cited.size(), 2u);
    EXPECT_EQ(on.page->cited[0].state, SourceState::changed);
    EXPECT_EQ(on.page->cited[1].source, third);
    EXPECT_EQ(on.page->cited[1].state, SourceState::fileGone);
    // Two sources from the first claim and one from the second. The shared source is listed under
    // each; merging is left to evidence.
    EXPECT_EQ(on.page->all.size(), 3u);
    EXPECT_FALSE(on.page->all[2].state);
    ASSERT_EQ(on.page->sections.size(), 1u);
    EXPECT_EQ(on.page->sections[0].text,
              QStringLiteral("Tides follow the moon. Marshes hold carbon.\nHerons hunt at low water."));

    // Without an index the page is still recognised and its text collected; only the citations are
    // missing.
    const Place noIndex = place(WordRange{0, 1, {}, {}, {}}, plan, nullptr, nullptr);
    ASSERT_TRUE(noIndex.page);
    EXPECT_TRUE(noIndex.page->all.empty());
    EXPECT_EQ(noIndex.page->sections.size(), 1u);

    document.generated.reset();
    // The plan is built again after the reset, so it sees a document that is no longer a written
    // page.
    const ReadingPlan ordinary(document, ReadingPlan::Options(), false);
    EXPECT_FALSE(place(WordRange{0, 1, {}, {}, {}}, ordinary, &*citations, &freshness).page);
}

TEST(MarginAskPage, GathersAPagesEvidenceAndItsText) {
    QuizTest::SmallLibrary library;
    Place place{QUuid::createUuid(), QStringLiteral("Written"), {}, {}, PagePlace{}};
    // A reference into place, so the changes made between the calls reach each later gather.
    PagePlace& page = *place.page;
    for (int i = 0; i < 10; ++i)
        page.all.push_back(cited(QStringLiteral("c%1").arg(i),
                                 fileSource(QStringLiteral("tide line %1").arg(i), {QStringLiteral("tide line %1").arg(i)})));
    // The one source that matches the searches below is put last, so that finding it in front
    // proves the order comes from the search.
    page.all.push_back(cited("c10", fileSource(QStringLiteral("herons at dusk"), {"herons at dusk"})));
    page.sections = {{"Tides", QStringLiteral("The page's own words.")}};
    const Request chat{"Why herons?", std::nullopt, "Why herons?"};

    const Sources whole = gather(*library.store, chat, place, true);
    // A question about the whole page may take 12 passages, so all 11 fit. The limit for selected
    // words is 8.
    EXPECT_EQ(whole.limit, 12);
    ASSERT_EQ(whole.passages.size(), 11u);
    EXPECT_EQ(whole.passages.front().text, QStringLiteral("herons at dusk"));
    EXPECT_EQ(whole.read.cited, 11);
    EXPECT_EQ(whole.read.pageSections, 1);
    EXPECT_TRUE(whole.pageContext->endsWith(QStringLiteral("## Tides\nThe page's own words.")));

    // A citation under the selected words wins over the search: the query asks for herons, but
    // only the cited tide line is given, and the page's text is left out.
    page.cited = {page.all[3]};
    const Sources onWords = gather(*library.store, Request{"q", std::nullopt, "herons"}, place, false);
    ASSERT_EQ(onWords.passages.size(), 1u);
    EXPECT_EQ(onWords.passages[0].text, QStringLiteral("tide line 3"));
    EXPECT_FALSE(onWords.pageContext);
    EXPECT_EQ(onWords.limit, 8);

    // With nothing cited under the words, the choice falls back to all 11 citations, ranked by the
    // search and cut to 8, and the page's text comes along again.
    page.cited.clear();
    const Sources noneUnder = gather(*library.store, Request{"q", std::nullopt, "herons"}, place, false);
    EXPECT_EQ(noneUnder.passages.size(), 8u);
    EXPECT_EQ(noneUnder.passages.front().text, QStringLiteral("herons at dusk"));
    EXPECT_TRUE(noneUnder.pageContext);
}
