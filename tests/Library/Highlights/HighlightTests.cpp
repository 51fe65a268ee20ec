/*
 * Checks how a highlight is compared with others, found again in a plan that has changed, and
 * described to the reader. The helpers make highlights with or without a word span, and one small
 * shared plan supplies the token numbers that the tests expect. Comparing and finding both prefer
 * the word span, then fall back on text folded for spacing and case.
 */
#include "Library/Highlights/Highlight.h"
#include "Reading/WordRangeFixture.h"

#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::fixture;

namespace {

Highlight made(const QString& text, std::optional<QUuid> document = std::nullopt) {
    Highlight highlight;
    highlight.id = QUuid::createUuid();
    highlight.text = text;
    highlight.documentID = document;
    highlight.documentTitle = "Notes";
    return highlight;
}

// The default document is a fixed id, so two spans made without naming one lie in the same
// document and are compared by their words.
Highlight spanning(int first, int last, std::optional<int> row = std::nullopt,
                   std::optional<QUuid> document = QUuid(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)) {
    Highlight highlight = made("words", document);
    highlight.words = WordRange{first, last, "words", row, std::nullopt};
    return highlight;
}

// Tokens: b0 0..2 ("Intro words here."), b1 3..6 ("Alpha beta." "Gamma delta."), b2 7..8.
const ReadingPlan& plan() {
    // Built once on first use and shared, as the tests only read it.
    static const ReadingPlan made = planOf({
        textParagraph("b0", "Intro words here."),
        textParagraph("b1", "Alpha beta. Gamma delta."),
        textParagraph("b2", "Epsilon zeta."),
    });
    return made;
}

} // namespace

TEST(HighlightTests, ComparableFormFoldsSpacingAndCase) {
    EXPECT_EQ(Highlight::comparable("  The  Quick\nBrown\tfox  "), "the quick brown fox");
    EXPECT_EQ(Highlight::comparable(" \n\t "), "");
    // A paragraph separator and a no-break space count as spacing too.
    EXPECT_EQ(Highlight::comparable(QStringLiteral("a\u2029b\u00a0c")), "a b c");
}

TEST(HighlightTests, NotesBecomeOneTrimmedLineOfAtMost140Characters) {
    const QString emoji = QStringLiteral("\U0001F44D\U0001F3FD"); // one character, four units
    struct Case {
        std::optional<QString> note;
        std::optional<QString> expected;
    };
    // Neighbouring line breaks become one space, but an ordinary space beside a break is kept,
    // hence the two spaces in "line  two". A note with nothing left after trimming counts as none.
    // In the last case 139 letters and the emoji make 140 characters but 143 units, so a cut by
    // units would split the emoji.
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {" \n\r\n \u2028 ", std::nullopt},
        {"why\n\nthis", "why this"},
        {"  one line\u2029 two\u0085three\t", "one line  two three"},
        {QString(200, u'x'), QString(140, u'x')},
        {QString(139, u'a') + emoji + "tail", QString(139, u'a') + emoji},
    };
    for (const Case& each : cases)
        EXPECT_EQ(Highlight::line(each.note), each.expected)
            << each.note.value_or("(none)").toStdString();
}

TEST(HighlightTests, SamePlaceByDocumentThenWordsThenFirstWording) {
    QUuid document = QUuid::createUuid();
    struct Case {
        const char* what;
        Highlight a, b;
        bool overlaps;
    };
    Highlight reworded = made("my own words", document);
    // The first wording, when there is one, is compared instead of the present text, so rewording
    // a highlight does not part it from its twin.
    reworded.original = "The Original  words";
    // Spans include both ends, so 3 to 7 and 7 to 9 share token 7. A row tells two highlights on
    // one token apart only when both have one. If either side has no words, the texts decide,
    // provided that the documents agree.
    const Case cases[] = {
        {"touching spans", spanning(3, 7), spanning(7, 9), true},
        {"apart", spanning(3, 7), spanning(8, 9), false},
        {"one token, rows 2 and 5", spanning(12, 12, 2), spanning(12, 12, 5), false},
        {"one token, one row missing", spanning(12, 12, 2), spanning(12, 12), true},
        {"one token, same row", spanning(12, 12, 2), spanning(12, 12, 2), true},
        {"no documents, texts differ in case and spacing", made("Hello  world"),
         made(" hello\nWORLD "), true},
        {"a document against none", made("same", document), made("same"), false},
        {"two documents", made("same", document), made("same", QUuid::createUuid()), false},
        {"words against none compares texts", spanning(3, 7, std::nullopt, document),
         made("words", document), true},
        {"reworded matches its first words", reworded, made("the original words", document), true},
        {"reworded text alone does not", reworded, made("my own words", document), false},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(each.a.overlaps(each.b), each.overlaps) << each.what;
        // The answer must not depend on which highlight is asked.
        EXPECT_EQ(each.b.overlaps(each.a), each.overlaps) << each.what << " (reversed)";
    }
}

TEST(HighlightTests, FirstWordFoundAgainInAChangedPlan) {
    Highlight anchored = made("Gamma delta.");
    anchored.words = wordRange(plan(), 5, 6);
    EXPECT_EQ(anchored.token(plan()), 5);
    ASSERT_TRUE(anchored.range(plan()));
    EXPECT_EQ(anchored.range(plan())->first, 5);

    // The words no longer read, and the sentence now stands as two: the first is found.
    Highlight split = made("Alpha beta");
    // Tokens 0 and 1 read "Intro words" in the plan, not the text kept here, so the span is
    // refused and the sentence is searched for instead. The kept sentence covers two of the
    // plan's, and the first of them starts at token 3.
    split.words = WordRange{0, 1, "Nothing like this", std::nullopt, std::nullopt};
    split.sentence = "Alpha  beta. Gamma delta.";
    EXPECT_EQ(split.range(plan()), std::nullopt);
    EXPECT_EQ(split.token(plan()), 3);

    // A sentence id that now names another sentence is not trusted.
    Highlight renamed = made("Epsilon");
    renamed.sentence = "epsilon zeta.";
    renamed.sentenceID = "s1";
    // The id leads elsewhere, so the sentence is found by its folded text, which starts at token
    // 7.
    EXPECT_EQ(renamed.token(plan()), 7);
    renamed.sentenceID = "s4";
    EXPECT_EQ(renamed.token(plan()), 7);

    // Kept as a piece of a sentence that now stands whole ("Dr." and "Smith came." before):
    // the sentence of its block that holds it.
    Highlight piece = made("delta");
    piece.sentence = "Delta.";
    piece.sentenceID = "s2";
    piece.block = 1;
    // "Delta." is part of "Gamma delta." in block 1, and the answer is that sentence's first
    // token, 5, not token 6 where the word itself stands.
    EXPECT_EQ(piece.token(plan()), 5);
    // Only in its own block: elsewhere its block's first word.
    piece.block = 2;
    EXPECT_EQ(piece.token(plan()), 7);

    Highlight byBlock = made("gone");
    byBlock.sentence = "Not in the plan.";
    byBlock.block = 2;
    EXPECT_EQ(byBlock.token(plan()), 7);
    // With no sentence match and no such block there is nothing left to fall back on, so the
    // result is empty.
    byBlock.block = 9;
    EXPECT_EQ(byBlock.token(plan()), std::nullopt);
    EXPECT_EQ(made("nothing").token(plan()), std::nullopt);
}

TEST(HighlightTests, DocumentsTouchedAndTheSourceLine) {
    QUuid passage = QUuid::createUuid();
    Highlight cited = made("text");
    SourceRef::Passage from{"notes.md", passage, std::nullopt, "b1"};
    cited.sources = {SourceRef::inPassage(from, "a", SourceRef::Check::unchecked()),
                     SourceRef::inPassage(from, "b", SourceRef::Check::unchecked())};
    // Two sources cite the same passage, yet its document is listed once.
    EXPECT_EQ(cited.documents(), std::vector<QUuid>{passage});
    cited.documentID = QUuid::createUuid();
    // The highlight's own document comes first, ahead of those it cites.
    EXPECT_EQ(cited.documents(), (std::vector<QUuid>{*cited.documentID, passage}));

    Highlight sentence = made("x");
    sentence.kind = Highlight::Kind::sentence;
    EXPECT_EQ(sentence.sourceLine(), QStringLiteral("Notes · Sentence"));
    Highlight removed = made("x");
    removed.documentInLibrary = false;
    EXPECT_EQ(removed.sourceLine(), QStringLiteral("Notes · Removed · Selection"));
}

TEST(HighlightTests, KindsByTheirStoredForm) {
    // Every kind must survive being written and read back, so a new one needs both directions.
    for (Highlight::Kind kind : Highlight::allCases)
        EXPECT_EQ(Highlight::kindFrom(Highlight::rawValue(kind)), kind);
    EXPECT_EQ(Highlight::rawValue(Highlight::Kind::sentence), "sentence");
    EXPECT_EQ(Highlight::label(Highlight::Kind::selection), "Selection");
    EXPECT_EQ(Highlight::kindFrom("typed"), std::nullopt);
    // Stored names are matched with case; unknown ones give nothing instead of a default.
    EXPECT_EQ(Highlight::kindFrom("Sentence"), std::nullopt);
}
