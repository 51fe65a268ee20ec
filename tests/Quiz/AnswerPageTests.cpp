/*
 * Checks how an answer with citations becomes a document of its own: its title is cut from the
 * question, its blocks hold the answer and the place it was asked from, and its claims carry the
 * sources. Two callbacks feed the page. One may supply a finished source for a citation, and the
 * other finds the block that holds the cited passage when the first has none. The page also
 * records what it was generated from, including the documents cited.
 */
#include "Quiz/AnswerPage.h"

#include <gtest/gtest.h>

namespace lumera {
namespace {

using AnswerPage::Citation;

TEST(AnswerPageTitle, TrimsAndCutsAtEightyCharacters) {
    const QString eighty = QString(80, u'q');
    // The blanks around the question go before the count, so exactly eighty characters stay uncut.
    EXPECT_EQ(AnswerPage::title("  \n" + eighty + "\t"), eighty);
    // Eighty-one characters are one too many: 79 are kept and the ellipsis makes eighty.
    EXPECT_EQ(AnswerPage::title(eighty + u'r'), QString(79, u'q') + u'…');
    // Characters, not code units: eighty emoji stay whole.
    const QString waves = QString::fromUtf8("\xF0\x9F\x8C\x8A").repeated(81);
    // Each wave takes two UTF-16 code units, 162 for the 81 of them. Cutting by units could split
    // a pair or keep too few.
    EXPECT_EQ(AnswerPage::title(waves), QString::fromUtf8("\xF0\x9F\x8C\x8A").repeated(79) + u'…');
}

TEST(AnswerPageTitle, CutsAtTheEndOfAWord) {
    // 68 characters; the room of 79 ends among the words after it.
    const QString lead = "What does the essay argue in its third section, on the quiet role of";
    // The cases below are counted from this length. With " meters," the text reaches 76 and " but"
    // would end at 80, past the room of 79, so the cut goes back to "meters" and drops the comma.
    // With " meter," it reaches 75 and " but" ends at exactly 79, so it stays.
    ASSERT_EQ(lead.size(), 68);
    struct Case {
        const char* what;
        QString question;
        QString title;
    };
    const std::vector<Case> cases{
        {"inside a word, after a comma", lead + " meters, but also of rhyme?", lead + " meters…"},
        {"a word ending where the room does", lead + " meter, but also of rhyme?", lead + " meter, but…"},
        {"accented letters inside their word", lead + " métèrs, bùt also of rhyme?", lead + " métèrs…"},
        {"a first word longer than the room", "Why " + QString(90, u'x'), "Why…"},
        {"one word longer than the room", QString(90, u'x'), QString(79, u'x') + u'…'},
    };
    for (const Case& c : cases) EXPECT_EQ(AnswerPage::title(c.question), c.title) << c.what;
}

TEST(AnswerPage, TheAnswerAndWhereItWasAskedFrom) {
    // The four citations take different ways: one is found in the parent, one names a block that
    // cannot be found, one gets a ready source because it has a claim, and one belongs to a
    // sentence that vanishes.
    const QUuid parent = QUuid::createUuid(), other = QUuid::createUuid(), third = QUuid::createUuid();
    const Citation inParent{parent, "Tides", 1, "moon pulls", std::nullopt};
    const Citation unplaced{parent, "Tides", 99, "lost words", std::nullopt};
    const Citation elsewhere{other, "Moons", 0, "orbits", QStringLiteral("c3")};
    const Citation dropped{third, "Third", 0, "gone", std::nullopt};
    const SourceRef kept = SourceRef::inFile("src/a.c", 3, 4, "orbits", SourceRef::Check::passed(SourceRef::QuoteKind::code));
    const std::vector<AnswerPage::Sentence> reply{
        {"The moon **pulls** the sea.", {inParent, unplaced}},
        {"**", {dropped}},
        {"Orbits `matter`.", {elsewhere}},
        {"No citation here.", {}},
    };
    // The blanks and the 81 letters show that the title is trimmed and cut while the recorded
    // question stays as typed.
    const QString typed = "  " + QString(81, u'w') + " ";
    int asked = 0;
    const Document page = AnswerPage::page(
        reply, typed, "  The moon pulls the sea. \n", "Tides", parent, "Claude", "m1", Date{42},
        [&](const Citation& c) -> std::optional<SourceRef> {
            // Counting the calls shows that the citation of the vanished sentence is asked about
            // too: two, one and one make four.
            ++asked;
            if (c.claim) return kept;
            return std::nullopt;
        },
        [](const Citation& c) -> std::optional<QString> {
            // Block 99 is past this bound and gives no id, while block 1 becomes "b2".
            if (c.block > 10) return std::nullopt;
            return "b" + QString::number(c.block + 1);
        });

    EXPECT_EQ(asked, 4);
    EXPECT_EQ(page.title, QString(79, u'w') + u'…');
    EXPECT_EQ(page.source.kind, Source::Kind::research);
    EXPECT_EQ(page.source.app, "Claude");
    std::vector<QString> blocks;
    for (const Block& block : page.blocks)
        blocks.push_back(block.id + " " + block.text());
    // The sentence "**" has no text once its marks are gone, so the other three are joined by
    // single spaces into one paragraph.
    EXPECT_EQ(blocks, (std::vector<QString>{
                          "b1 The answer",
                          "b2 The moon pulls the sea. Orbits matter. No citation here.",
                          "b3 Asked from", "b4 The moon pulls the sea.", "b5 Tides"}));
    EXPECT_TRUE(page.blocks[3].kind.is(Block::Kind::Case::quote));

    // Four sentences give three claims, since the one without text leaves none.
    ASSERT_EQ(page.claims->size(), 3u);
    const std::vector<SourceRef>& first = page.claims->at(0).sources;
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], SourceRef::inPassage({"Tides", parent, "Tides", "b2"}, "moon pulls",
                                             SourceRef::Check::passed(SourceRef::QuoteKind::doc)));
    EXPECT_EQ(first[1].passage->block, "");
    EXPECT_EQ(first[1].check.failure()->message(), "No such passage in this document");
    // One source that fails its check is enough to fail the claim, although the other source
    // passed.
    EXPECT_EQ(page.claims->at(0).standing(), Claim::Standing::failed);
    EXPECT_EQ(page.claims->at(1).sources, std::vector<SourceRef>{kept});
    // A sentence without citations still gets its claim, with no sources.
    EXPECT_TRUE(page.claims->at(2).sources.empty());

    ASSERT_TRUE(page.generated);
    EXPECT_EQ(page.generated->question, typed);
    EXPECT_EQ(page.generated->format, AnswerPage::answerFormat);
    EXPECT_EQ(page.generated->startedAt, Date{42});
    EXPECT_FALSE(page.generated->folder);
    // A document is listed once, in the order of first citation. "Third" counts as read even
    // though its sentence left no text on the page.
    EXPECT_EQ(page.generated->documents,
              (std::vector<GeneratedPage::DocumentRead>{{parent, "Tides"}, {third, "Third"}, {other, "Moons"}}));
    EXPECT_EQ(page.salience->takeaways, std::vector<Salience::Takeaway>{});
    EXPECT_FALSE(page.salience->gist);
}

TEST(AnswerPage, AnAnswerWithoutTextKeepsOnlyItsHeading) {
    const Document page = AnswerPage::page(
        {{"**", {}}}, "Why?", "x", "Doc", QUuid::createUuid(), "Claude", "m1", Date{},
        [](const Citation&) { return std::nullopt; }, [](const Citation&) { return std::nullopt; });
    // With no answer paragraph, the four blocks are the heading, "Asked from", the quoted text and
    // the document's title, so "Asked from" moves up to index 1.
    ASSERT_EQ(page.blocks.size(), 4u);
    EXPECT_EQ(page.blocks[1].text(), "Asked from");
    EXPECT_TRUE(page.claims->empty());
}

} // namespace
} // namespace lumera
