/*
 * Checks where a reading plan finds later uses of terms that its section plan defines. The helpers
 * turn lists of blocks and terms into a document with ids and section ends, from which ReadingPlan
 * computes termUses. The tests then read those uses directly or through termUse and termUses, and
 * try firstUse and holds on a plan that has no defined terms.
 */
#include "Reading/TermUse.h"

#include <gtest/gtest.h>
#include <vector>

using namespace lumera;

namespace {

Block termBlock(Block::Kind kind, QString text = {}) {
    Block made;
    made.kind = std::move(kind);
    if (!text.isEmpty()) made.runs.push_back(Run{std::move(text)});
    return made;
}
Block termParagraph(QString text) {
    return termBlock(Block::Kind::paragraph(), std::move(text));
}

// One planned section: its blocks, and the terms it defines in its first block.
struct PlannedSection {
    // At least one block is needed, because the section's end is named by the id of its last
    // block.
    std::vector<Block> blocks;
    std::vector<QString> terms;
};

// A document whose section plan ends each section after its last block; sizes are free.
Document plannedDocument(std::vector<PlannedSection> planned) {
    // Ids run on through the whole document as b1, b2 and so on, so a section of two blocks
    // followed by another gives the second section b3 as its first block.
    Document document;
    SectionPlan plan;
    int number = 0;
    for (PlannedSection& section : planned) {
        SectionPlan::Section entry;
        // Taken before the loop raises `number`, so it is the id that the section's first block is
        // about to get. The terms below name it as their defining block.
        const QString firstId = QStringLiteral("b%1").arg(number + 1);
        for (Block& b : section.blocks) {
            b.id = QStringLiteral("b%1").arg(++number);
            document.blocks.push_back(b);
        }
        // Read after the section's blocks were appended, so the last block of the document is at
        // this moment the last block of the section.
        entry.end.block = document.blocks.back().id;
        std::vector<SectionPlan::Term> terms;
        for (const QString& term : section.terms)
            terms.push_back({term, {firstId}});
        entry.terms = terms;
        plan.sections.push_back(entry);
    }
    document.sectionPlan = plan;
    return document;
}

const ReadingPlan::Options anySize{1, 1, 100000};

// The isPlanned check matters for tests that expect no uses: a plan that ignored its section plan
// would also have none, and those tests would pass for the wrong reason.
ReadingPlan planned(std::vector<PlannedSection> sections) {
    ReadingPlan plan(plannedDocument(std::move(sections)), anySize, true);
    EXPECT_TRUE(plan.isPlanned);
    return plan;
}

// The quote of each use, section by section.
std::vector<std::pair<int, QString>> quotes(const ReadingPlan& plan) {
    std::vector<std::pair<int, QString>> found;
    for (const auto& use : plan.termUses)
        found.push_back({use.section, use.words.quote});
    return found;
}

} // namespace

// The quote is the whole token around the match, with its punctuation: "cell," and "multi-cell"
// both hold the term "cell". A letter directly next to the match rules it out, so "cells" and
// "subcell" give no use.
TEST(TermUse, TermsMatchAsWholeWordsIgnoringCaseAndDiacritics) {
    struct Case {
        QString term;
        QString later;
        std::optional<QString> quote;
    };
    const Case cases[] = {
        {"cell", "Each cell divides.", "cell"},
        {"cell", "Count each cell, then stop.", "cell,"},
        {"cell", "A wall (cell) stands.", "(cell)"},
        {"cell", "A multi-cell body.", "multi-cell"},
        {"cell", "The cell's wall.", "cell's"},
        {"cell", QString::fromUtf8("A \U0001D400cell here."),
         QString::fromUtf8("\U0001D400cell")}, // a surrogate half is a boundary
        {"cell", "Many cells here.", std::nullopt},
        {"cell", "A subcell here.", std::nullopt},
        {QString::fromUtf8("Café"), "A cafe opened.", "cafe"},
        {QString::fromUtf8("Café"), QString::fromUtf8("The CAFÉ opened."),
         QString::fromUtf8("CAFÉ")},
        {"neural network", "A Neural network learns.", "Neural network"},
        {"  cell\n", "Each cell divides.", "cell"}, // trimmed to search
    };
    for (const Case& c : cases) {
        // Section 0 defines the term and section 1 holds the sentence under test, so any use found
        // must report definedIn 0 and section 1.
        const ReadingPlan plan =
            planned({{{termParagraph("Defines the term.")}, {c.term}}, {{termParagraph(c.later)}, {}}});
        SCOPED_TRACE(c.later.toStdString());
        if (!c.quote) {
            EXPECT_TRUE(plan.termUses.empty());
            continue;
        }
        // An assertion rather than an expectation, since front() below needs an element.
        ASSERT_EQ(plan.termUses.size(), 1u);
        const ReadingPlan::TermUse& use = plan.termUses.front();
        EXPECT_EQ(use.term, c.term); // as the plan wrote it
        EXPECT_EQ(use.definedIn, 0);
        EXPECT_EQ(use.sentence, 0);
        EXPECT_EQ(use.section, 1);
        EXPECT_EQ(use.words.quote, *c.quote);
    }
}

// The second "API" in section 0 is no use, because that section defines the term. The later
// definition as "api" neither moves definedIn to 1 nor adds a second set of uses.
TEST(TermUse, OneUsePerLaterSectionFromTheFirstDefinition) {
    const ReadingPlan plan = planned({
        {{termParagraph("An API is an interface. The API again.")}, {"API"}},
        {{termParagraph("No use here.")}, {"api"}}, // the same key adds nothing
        {{termParagraph("Call the api, the API and the Api.")}, {}},
        {{termParagraph("Every API counts once per section.")}, {}},
    });
    ASSERT_EQ(plan.termUses.size(), 2u);
    for (const auto& use : plan.termUses) {
        EXPECT_EQ(use.term, "API");
        EXPECT_EQ(use.definedIn, 0);
    }
    EXPECT_EQ(quotes(plan), (std::vector<std::pair<int, QString>>{{2, "api,"}, {3, "API"}}));
    // "Call" and "the" come first in section 2, so the use stands on its third token although two
    // more follow in the same sentence.
    EXPECT_EQ(plan.termUses[0].words.first, plan.sections[2].tokens.lower + 2);
}

// Sections 1 to 4 have the term just in a heading, table, code block or image, beside a paragraph
// without it. List items, quotes and paragraphs do count, which leaves sections 5, 6 and 7.
TEST(TermUse, HeadingsAndCardsDoNotCount) {
    const Block listItem = termBlock(Block::Kind::listItem(0), "A cell in a list.");
    const Block quote = termBlock(Block::Kind::quote(), "A cell in a quote.");
    const ReadingPlan plan = planned({
        {{termParagraph("Defines cell.")}, {"cell"}},
        {{termBlock(Block::Kind::heading(2), "The cell"), termParagraph("Nothing.")}, {}},
        {{termBlock(Block::Kind::table({{"cell"}, {"cell"}})), termParagraph("Nothing.")}, {}},
        {{termBlock(Block::Kind::code(), "cell = 1"), termParagraph("Nothing.")}, {}},
        {{termBlock(Block::Kind::image("A cell")), termParagraph("Nothing.")}, {}},
        {{listItem}, {}},
        {{quote}, {}},
        {{termParagraph("A cell in a paragraph.")}, {}},
    });
    std::vector<int> sections;
    for (const auto& use : plan.termUses)
        sections.push_back(use.section);
    EXPECT_EQ(sections, (std::vector<int>{5, 6, 7}));
}

// "mitosis" is defined first but "cell" is met first in the text, and the text decides the order.
// The second "cell" adds nothing, and "!!!" has no letter or digit to search for.
TEST(TermUse, UsesOfOneSectionFollowTheirFirstTokens) {
    const ReadingPlan plan = planned({
        {{termParagraph("Defines both.")}, {"mitosis", "cell", "!!!"}},
        {{termParagraph("A cell splits."), termParagraph("By mitosis, the cell splits.")}, {}},
    });
    ASSERT_EQ(plan.termUses.size(), 2u);
    EXPECT_EQ(plan.termUses[0].term, "cell");
    EXPECT_EQ(plan.termUses[1].term, "mitosis");

    // termUse looks a use up by its token and termUses by its section. Both give nothing for the
    // defining section, where the words are not uses.
    const ReadingPlan::TermUse& cell = plan.termUses[0];
    EXPECT_EQ(termUse(plan, cell.words.first), cell);
    EXPECT_EQ(termUse(plan, 0), std::nullopt);
    EXPECT_EQ(termUses(plan, plan.sections[1]), plan.termUses);
    EXPECT_TRUE(termUses(plan, plan.sections[0]).empty());
}

// The same document is planned twice. With the last argument false its section plan is left aside
// and no use is found; with true there is one.
TEST(TermUse, PlansWithoutASectionPlanHaveNoUses) {
    Document document =
        plannedDocument({{{termParagraph("Defines cell.")}, {"cell"}}, {{termParagraph("A cell.")}, {}}});
    EXPECT_TRUE(ReadingPlan(document, anySize, false).termUses.empty());
    EXPECT_EQ(ReadingPlan(document, anySize, true).termUses.size(), 1u);
}

// Tokens 0 and 1 are the heading, 2 and 3 "One cell.", 4 and 5 "Two cells.". The sentences are
// numbered in the same order, with the heading as 0.
TEST(TermUse, FirstUseAndSentencesThatHoldATerm) {
    const ReadingPlan plan = planned({
        {{termBlock(Block::Kind::heading(1), "Cell biology"), termParagraph("One cell. Two cells.")}, {}},
    });
    // A range reaching past both ends of the plan is accepted, and the heading's "Cell" at token 0
    // is skipped in favour of token 3. From token 4 on there is just "cells.", which is another
    // word.
    const int count = int(plan.tokens.size());
    // Headings are passed over when walking a range, not when testing a sentence.
    EXPECT_EQ(firstUse(plan, "cell", {-5, count + 10}), (ClosedRange{3, 3}));
    EXPECT_EQ(firstUse(plan, "CELL", {4, count}), std::nullopt);
    EXPECT_EQ(firstUse(plan, " - ", {0, count}), std::nullopt);
    EXPECT_TRUE(holds(plan, "cell", 0));
    EXPECT_TRUE(holds(plan, "cell", 1));
    EXPECT_FALSE(holds(plan, "cell", 2));
    EXPECT_FALSE(holds(plan, "...", 1));
    // Sentence numbers outside the plan, below 0 or equal to the count, answer false.
    EXPECT_FALSE(holds(plan, "cell", -1));
    EXPECT_FALSE(holds(plan, "cell", int(plan.sentences.size())));
}
