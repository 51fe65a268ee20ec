/*
 * Checks how a reading plan divides a document into sections. Without a usable section plan the
 * division goes by word counts, block ends and headings; a written page is divided at its
 * headings; a section plan that fits replaces both. The helpers build documents of known word
 * counts and attach planned sections to them, and the tests compare the resulting word counts,
 * token ends and fields. Planned details are kept only where their anchors lead into their own
 * section.
 */
#include "Reading/ReadingPlan.h"
#include "ReadingPlanTestSupport.h"

#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::PlanTest;

namespace {

using Sizes = std::vector<int>;

// A document of paragraphs and headings: a positive size is a paragraph of that many words,
// a negative one a level-2 heading of that many words.
Document mixed(const Sizes& sizes) {
    std::vector<Block> blocks;
    // {149, -3} gives b1 with 149 words and b2, a heading of three. Zero would take the heading
    // branch and carry no words.
    for (int size : sizes)
        blocks.push_back(size > 0 ? paragraph(prose(size)) : heading(2, prose(-size)));
    return document(std::move(blocks));
}

// Without an offset the anchor stands for the end of the whole block; with one it points to a
// place inside it.
SectionPlan::Anchor endOf(const QString& block, std::optional<qint64> offset = std::nullopt) {
    return {block, offset, std::nullopt};
}

// The genre is set here because division by size leaves it unset, which lets a test tell the two
// apart.
SectionPlan::Section plannedSection(SectionPlan::Anchor end, QString title = {}) {
    SectionPlan::Section section;
    section.end = std::move(end);
    section.title = std::move(title);
    section.genre = Genre::essay;
    return section;
}

// The document is taken by value, so one document can be tried with several plans and stay
// unchanged.
Document withPlan(Document document, std::vector<SectionPlan::Section> sections) {
    SectionPlan plan;
    plan.sections = std::move(sections);
    plan.model = "model";
    document.sectionPlan = std::move(plan);
    return document;
}

} // namespace

TEST(ReadingPlanSections, ChunkedBySize) {
    struct Case {
        const char* name;
        Sizes blocks;
        Sizes sections; // words per section
    };
    // The rows agree with a target of 600 words, a minimum of 150 and a maximum of 900. 500 + 450
    // = 950 is split, while 500 + 350 = 850 is joined and, being past the target, closed before
    // the 200. A last section below the minimum joins its neighbour even when the sum passes the
    // maximum, as 900 + 100 = 1000 does.
    const Case cases[] = {
        {"short document", {100}, {100}},
        {"500 then 450 would pass the maximum", {500, 450}, {500, 450}},
        {"500 then 350 stays under the maximum", {500, 350, 200}, {850, 200}},
        {"a short last section joins the one before", {880, 100}, {980}},
        {"a last section of the minimum stays", {880, 150}, {880, 150}},
        {"a long block is cut at sentence ends", {2000}, {900, 900, 200}},
        {"a short remainder of a long block joins", {1900}, {900, 1000}},
        {"the target ends a section at a block end", {300, 300, 300}, {600, 300}},
        {"a heading at 149 words stays inside", {149, -3, 200}, {352}},
        {"a heading at 150 words begins a section", {150, -3, 200}, {150, 203}},
        {"a short outline of headings is one section", {-5, -5, -5, -5}, {20}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sectionWords(plan(mixed(c.blocks))), c.sections) << c.name;
}

TEST(ReadingPlanSections, ASentenceLongerThanTheMaximumIsNeverCut) {
    // The second argument makes all 1200 words one sentence, so there is no sentence end to cut
    // at.
    const auto built = plan(document({paragraph(prose(1200, 1200)), paragraph(prose(200))}));
    EXPECT_EQ(sectionWords(built), (Sizes{1200, 200}));
}

TEST(ReadingPlanSections, OptionsAreHonoured) {
    // The order is target, minimum, maximum. Three blocks of 4 words reach 12, past the target of
    // 10, and the 8 left over are above the minimum of 5.
    const ReadingPlan::Options small{10, 5, 15};
    EXPECT_EQ(sectionWords(plan(paragraphs({4, 4, 4, 4, 4}), small)), (Sizes{12, 8}));
    EXPECT_EQ(plan(paragraphs({4}), small).options, small);
}

TEST(ReadingPlanSections, SectionFieldsFollowTheirTokens) {
    const auto built =
        plan(document({heading(1, "Opening words"), paragraph(prose(700)), separator(),
                       table({{"a"}}), heading(2, "Later"), paragraph(prose(300))}));
    ASSERT_EQ(built.sections.size(), 2u);
    const auto& first = built.sections[0];
    // Two heading words and 700 more make 702 tokens. The sentences are the heading and 700 / 20 =
    // 35 others, 36 in all.
    EXPECT_EQ(first.tokens, (IndexRange{0, 702}));
    EXPECT_EQ(first.blocks, (IndexRange{0, 2}));
    EXPECT_EQ(first.title, "Opening words");
    EXPECT_EQ(first.wordCount, 702);
    EXPECT_EQ(first.sentences, (IndexRange{0, 36}));
    const auto& second = built.sections[1];
    // The table's card is token 702 and opens this section, but it adds nothing to the word count:
    // 1 heading word + 300 = 301.
    EXPECT_EQ(second.tokens, (IndexRange{702, int(built.tokens.size())}));
    // Block 2, the separator, has no tokens and lies between the two block ranges, so block ranges
    // need not touch as token ranges do.
    EXPECT_EQ(second.blocks, (IndexRange{3, 6}));
    EXPECT_EQ(second.title, "Later");
    EXPECT_EQ(second.wordCount, 301);
    EXPECT_EQ(second.sentences, (IndexRange{36, int(built.sentences.size())}));
    for (const auto& section : built.sections) {
        EXPECT_TRUE(section.keyIdeas.empty());
        EXPECT_TRUE(section.terms.empty());
        EXPECT_FALSE(section.shape);
        EXPECT_FALSE(section.genre);
    }
    EXPECT_FALSE(built.isPlanned);
}

TEST(ReadingPlanSections, WrittenPagesAreDividedAtTopHeadings) {
    Document page = document({heading(1, "Answer"), paragraph("Short."), heading(2, "Why"),
                              paragraph(prose(2000)), heading(3, "Detail"), paragraph("More."),
                              heading(2, "Next"), paragraph("End.")});
    page.generated = GeneratedPage{};
    // A section plan without sections is attached to show that it does not get in the way of the
    // division at headings.
    page.sectionPlan = SectionPlan{};
    const auto built = plan(page);

    EXPECT_FALSE(built.isPlanned);
    // Size plays no part here: "Answer" has 2 words and "Why" more than 2000. The level-3 heading
    // "Detail" begins no section.
    ASSERT_EQ(built.sections.size(), 3u);
    const int why = built.blockTokens.at("b3").lower;
    const int next = built.blockTokens.at("b7").lower;
    EXPECT_EQ(sectionEnds(built), (Sizes{why, next, int(built.tokens.size())}));
    EXPECT_EQ(built.sections[0].title, "Answer");
    EXPECT_EQ(built.sections[1].title, "Why");
    EXPECT_EQ(built.sections[2].wordCount, 2);

    Document noHeadings = document({paragraph(prose(3000))});
    noHeadings.generated = GeneratedPage{};
    // With no heading to divide at, even 3000 words stay in one section.
    EXPECT_EQ(plan(noHeadings).sections.size(), 1u);
}

TEST(ReadingPlanSections, AFittingSectionPlanIsFollowed) {
    // b1 heading, b2 300 words, b3 heading, b4 400 words in 20-word sentences.
    Document doc = mixed({-2, 300, -2, 400});
    auto first = plannedSection(endOf("b2"), "  Planned title \n");
    first.keyIdeas = {"an idea"};
    auto second = plannedSection(endOf("b4"), " \t");
    second.genre = Genre::aiReply;
    const auto built = plan(withPlan(doc, {first, second}));

    ASSERT_TRUE(built.isPlanned);
    ASSERT_EQ(built.sections.size(), 2u);
    // 2 + 300 = 302 ends the first section, and 302 + 2 + 400 = 704 the second.
    EXPECT_EQ(sectionEnds(built), (Sizes{302, 704}));
    EXPECT_EQ(built.sections[0].title, "Planned title");
    EXPECT_EQ(built.sections[0].keyIdeas, (std::vector<QString>{"an idea"}));
    EXPECT_EQ(built.sections[0].ideaSentences.size(), 1u);
    EXPECT_EQ(built.sections[0].genre, Genre::essay);
    // A blank planned title gives way to the section's heading.
    EXPECT_EQ(built.sections[1].title, built.document.blocks[2].text());
    EXPECT_EQ(built.sections[1].genre, Genre::aiReply);

    // The last argument turns section plans off. The genre is gone, although the document still
    // carries it.
    const auto unwanted = plan(withPlan(doc, {first, second}), {}, false);
    EXPECT_FALSE(unwanted.isPlanned);
    EXPECT_FALSE(unwanted.sections[0].genre);
}

TEST(ReadingPlanSections, ABlankPlannedTitleWithoutAHeadingLeavesTheSectionUntitled) {
    const auto built = plan(withPlan(
        paragraphs({300, 300}), {plannedSection(endOf("b1"), ""), plannedSection(endOf("b2"))}));
    ASSERT_TRUE(built.isPlanned);
    EXPECT_FALSE(built.sections[0].title);
}

TEST(ReadingPlanSections, ASectionPlanThatDoesNotFitIsPassedOver) {
    // Two paragraphs of 300 words, sentences of 20 words: "b1" ends at offset 1739.
    const Document doc = paragraphs({300, 300});
    // A 20-word sentence takes 121 characters with the space after it. The fourteenth starts at 13
    // * 121 = 1573, so 1619 falls 46 characters into it.
    const qint64 midSentence = 1739 - 120;
    struct Case {
        const char* name;
        std::vector<SectionPlan::Section> sections;
    };
    const Case cases[] = {
        {"no sections", {}},
        {"unknown block", {plannedSection(endOf("b1")), plannedSection(endOf("b9"))}},
        {"end inside a sentence",
         {plannedSection(endOf("b1", midSentence)), plannedSection(endOf("b2"))}},
        {"does not reach the end", {plannedSection(endOf("b1"))}},
        {"section too small", {plannedSection(endOf("b1", 113)), plannedSection(endOf("b2"))}},
        {"section too large", {plannedSection(endOf("b2"))}},
    };
    // The maximum of 500 makes a single section of 600 words too large, and it also makes the
    // fallback split the two paragraphs, giving 300 and 300.
    const ReadingPlan::Options narrow{600, 150, 500};
    for (const Case& c : cases) {
        const auto built = plan(withPlan(doc, c.sections), narrow);
        EXPECT_FALSE(built.isPlanned) << c.name;
        EXPECT_EQ(sectionWords(built), (Sizes{300, 300})) << c.name;
    }
    // The same options accept a plan that ends at both blocks, so they are not what turns the rows
    // above down.
    EXPECT_TRUE(
        plan(withPlan(doc, {plannedSection(endOf("b1")), plannedSection(endOf("b2"))}), narrow)
            .isPlanned);
}

TEST(ReadingPlanSections, PlannedTermsShapesAndIdeasMustLeadIntoTheirSection) {
    // Sentences of 20 words: sentence k of "b1" ends at word 20k, offset of "ipsum." there.
    const Document doc = paragraphs({300, 300});
    // Each block has 300 / 20 = 15 sentences, so sentence 2 of the second block has index 17. The
    // anchor comes from a plan of the bare document, whose sentences are numbered alike.
    const auto sentenceEnd = [&](int block, int sentence) {
        const auto built = plan(doc);
        const auto& s = built.sentences[size_t(block * 15 + sentence)];
        return built.anchor(s).value();
    };
    auto first = plannedSection(endOf("b1"));
    // Terms that lead nowhere or into another section are dropped before the first three count.
    std::vector<SectionPlan::Term> terms{{"nowhere", endOf("b7")},
                                         {"elsewhere", sentenceEnd(1, 2)}};
    for (int k = 0; k < 5; ++k)
        terms.push_back({QStringLiteral("term%1").arg(k), sentenceEnd(0, k + 1)});
    // Of seven terms the first two are dropped. term0 to term4 remain, and the first three of
    // those are kept.
    first.terms = terms;
    first.shape = SectionPlan::Shape{SectionPlan::Shape::Kind::steps, sentenceEnd(0, 4)};
    first.keyIdeas = {"placed", "other section", "no anchor"};
    // There are two anchors for three ideas; the result must still have one entry per idea.
    first.ideaSentences =
        std::vector<std::optional<SectionPlan::Anchor>>{sentenceEnd(0, 7), sentenceEnd(1, 0)};
    auto second = plannedSection(endOf("b2"));
    // Sentence 3 lies in the first section, so this shape is dropped from the second.
    second.shape = SectionPlan::Shape{SectionPlan::Shape::Kind::chain, sentenceEnd(0, 3)};

    const auto built = plan(withPlan(doc, {first, second}));
    ASSERT_TRUE(built.isPlanned);
    const auto& one = built.sections[0];
    EXPECT_EQ(one.terms,
              (std::vector<ReadingPlan::Term>{{"term0", 1}, {"term1", 2}, {"term2", 3}}));
    EXPECT_EQ(one.shape, (ReadingPlan::Shape{SectionPlan::Shape::Kind::steps, 4}));
    ASSERT_EQ(one.ideaSentences.size(), 3u);
    EXPECT_EQ(one.ideaSentences[0], 7);
    EXPECT_FALSE(built.sections[1].shape);
    EXPECT_TRUE(built.sections[1].terms.empty());
}

TEST(ReadingPlanSections, SectionsTileTheTokens) {
    for (const Sizes& sizes :
         {Sizes{50, -2, 700, 30, 1800, -4, 5}, Sizes{1}, Sizes{-1, 2000, 149}}) {
        const auto built = plan(mixed(sizes));
        int start = 0;
        for (const auto& section : built.sections) {
            // Each section must begin where the one before ended, which rules out both gaps and
            // overlaps.
            EXPECT_EQ(section.tokens.lower, start);
            EXPECT_FALSE(section.tokens.isEmpty());
            start = section.tokens.upper;
        }
        EXPECT_EQ(start, int(built.tokens.size()));
    }
}

TEST(ReadingPlanSections, AKeyIdeaWithoutAUsableAnchorIsPlacedByItsWords) {
    // Section 1: a 300-word paragraph and a sentence about mitosis; section 2: 300 words.
    Document doc = document({paragraph(prose(300)),
                             paragraph("Cells grow. Mitosis is how a cell divides. Cells rest."),
                             paragraph(prose(300))});
    auto first = plannedSection(endOf("b2"));
    first.keyIdeas = {"Cells divide by mitosis", "Nothing here matches", "Cells divide by mitosis"};
    // The last sentence belongs to b3, outside the first section, so the first idea cannot use
    // this anchor and falls back to its words.
    const auto intoSecondSection = plan(doc).anchor(plan(doc).sentences.back()).value();
    first.ideaSentences = std::vector<std::optional<SectionPlan::Anchor>>{intoSecondSection};
    const auto built = plan(withPlan(doc, {first, plannedSection(endOf("b3"))}));

    ASSERT_TRUE(built.isPlanned);
    // b1 holds s1 to s15 and "Cells grow." is s16, which makes the mitosis sentence s17.
    const int mitosis = built.sentence("s17")->index;
    ASSERT_EQ(built.text(built.sentences[size_t(mitosis)]), "Mitosis is how a cell divides.");
    // An idea that matches no sentence stays unplaced, and two ideas may share one sentence.
    EXPECT_EQ(built.sections[0].ideaSentences,
              (std::vector<std::optional<int>>{mitosis, std::nullopt, mitosis}));
}
