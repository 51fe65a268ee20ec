/*
 * Checks how BoxText::make turns a range of a plan's tokens into pieces of text, each with a role,
 * marks and perhaps a token. Between tokens it puts separators, at the start of a block it can set
 * a label apart, and after a sentence it can add a claim mark. The tests build a small plan, make
 * the box text and compare the pieces in order.
 */
#include "Reading/BlockShape.h"
#include "Reading/Layout/BoxText.h"
#include "Reading/Layout/LayoutTestSupport.h"

#include <gtest/gtest.h>

using namespace lumera;
using Piece = BoxText::Piece;
using Role = BoxText::Role;

namespace {

ReadingPlan planOf(std::vector<Block> blocks) {
    return PlanTest::plan(PlanTest::document(std::move(blocks)));
}

ReadingPlan planOf(const QString& text, Block::Kind kind = Block::Kind::paragraph()) {
    return planOf({PlanTest::block(std::move(kind), text)});
}

// The upper bound is exclusive, so the range from 0 to the token count covers the whole plan.
IndexRange all(const ReadingPlan& plan) {
    return {0, int(plan.tokens.size())};
}

QStringList texts(const BoxText& text) {
    QStringList out;
    for (const Piece& piece : text.pieces)
        out << piece.text;
    return out;
}

// This character breaks a line inside a paragraph. It differs from the "\n" that follows a callout
// label.
const QString lineBreak = QString(QChar(BoxText::lineBreak));

} // namespace

TEST(BoxText, GapsBecomeOneSeparator) {
    struct Case {
        QString text;
        QStringList pieces;
    };
    // A gap of any length becomes one piece. If it holds a line or paragraph break, the break wins
    // over the spaces around it; otherwise the piece is a single space.
    const Case cases[] = {
        {"a   b", {"a", " ", "b"}},      {"a\r\nb", {"a", lineBreak, "b"}},
        {"a\nb", {"a", lineBreak, "b"}}, {"a \u2029 b", {"a", lineBreak, "b"}},
        {"a\tb", {"a", " ", "b"}},
    };
    for (const Case& c : cases) {
        const ReadingPlan plan = planOf(c.text);
        const BoxText text = BoxText::make(plan, all(plan), Role::body(), std::nullopt, {});
        EXPECT_EQ(texts(text), c.pieces) << c.text.toStdString();
        EXPECT_FALSE(text.pieces[1].token);
        EXPECT_EQ(text.pieces[1].role, Role::body());
    }
}

TEST(BoxText, TouchingTokensGetNoSeparatorAndEmptyRangeIsEmpty) {
    ReadingPlan plan = planOf("ab cd");
    // The range is a location and a length, so the second token becomes "b cd". It starts at 1,
    // before the first token ends at 2, and such a negative gap must not produce a separator.
    plan.tokens[1].range = {1, 4}; // overlaps the first token's range
    const BoxText text = BoxText::make(plan, all(plan), Role::heading(), std::nullopt, {});
    EXPECT_EQ(texts(text), QStringList({"ab", "b cd"}));
    EXPECT_TRUE(BoxText::make(plan, {1, 1}, Role::body(), std::nullopt, {}).pieces.empty());
}

TEST(BoxText, MarksSplitATokenAndSeparatorsKeepSharedMarks) {
    // The marks change in the middle of "half", so that token becomes two pieces which both carry
    // token 0.
    const ReadingPlan plan = planOf({LayoutTest::withRuns(
        Block::Kind::paragraph(),
        {lumera::Run{"ha", Marks::strong, {}}, lumera::Run{"lf ", {}, {}},
         lumera::Run{"two", Marks::link, {}}, lumera::Run{" ", Marks::link, {}},
         lumera::Run{"links", Marks{Marks::link, Marks::emphasis}, {}}})});
    const BoxText text = BoxText::make(plan, all(plan), Role::body(), std::nullopt, {});
    ASSERT_EQ(texts(text), QStringList({"ha", "lf", " ", "two", " ", "links"}));
    EXPECT_EQ(text.pieces[0].marks, Marks::strong);
    EXPECT_EQ(text.pieces[1].marks, Marks());
    EXPECT_EQ(text.pieces[0].token, 0);
    EXPECT_EQ(text.pieces[1].token, 0);
    EXPECT_EQ(text.pieces[4].marks, Marks::link); // the space between two linked words
    EXPECT_EQ(text.pieces[5].marks, (Marks{Marks::link, Marks::emphasis}));

    // Token ranges count in the joined text and span all pieces of a token: "half" is 0 to 4, the
    // space is at 4, and "two" starts at 5.
    const auto ranges = text.tokenRanges();
    EXPECT_EQ(ranges.at(0), (TextRange{0, 4}));
    EXPECT_EQ(ranges.at(1), (TextRange{5, 3}));
    EXPECT_EQ(ranges.at(2), (TextRange{9, 5}));
    EXPECT_EQ(text.text(), "half two links");
}

TEST(BoxText, CalloutLabelStandsOnItsOwnLine) {
    const Block quote = PlanTest::block(Block::Kind::quote(), "Note: keep it dry.");
    const BlockShape shape(quote);
    ASSERT_TRUE(shape.is(BlockShape::Case::callout));
    const ReadingPlan plan = planOf({quote});
    const BoxText text = BoxText::make(plan, all(plan), Role::body(),
                                       BoxText::Label::callout(shape.labelLength), {});
    // The label is shown in capitals without its colon, yet it keeps token 0 so that it can still
    // be found by token. The break after it belongs to no token but has the label's role.
    EXPECT_EQ(texts(text), QStringList({"NOTE", "\n", "keep", " ", "it", " ", "dry."}));
    EXPECT_EQ(text.pieces[0].role, Role::label());
    EXPECT_EQ(text.pieces[0].token, 0);
    EXPECT_EQ(text.pieces[1].role, Role::label());
    EXPECT_FALSE(text.pieces[1].token);
    EXPECT_EQ(text.pieces[2].role, Role::body());
}

TEST(BoxText, ItemLabelLosesOnlyItsLastFullStop) {
    struct Case {
        QString text;
        int length;
        QStringList pieces;
    };
    // The lengths include the space after the label: "First step. " is 12 characters and "a:b c: "
    // is 7. Only the closing full stop or colon goes, so the colon inside "a:b" stays.
    const Case cases[] = {
        {"First step. Do it", 12, {"First", " ", "step", " ", "Do", " ", "it"}},
        {"a:b c: rest", 7, {"a:b", " ", "c", " ", "rest"}},
        // A label over every token leaves the label pieces alone.
        {"Only label.", 11, {"Only", " ", "label", " "}},
    };
    for (const Case& c : cases) {
        const ReadingPlan plan = planOf(c.text, Block::Kind::listItem(0));
        const BoxText text =
            BoxText::make(plan, all(plan), Role::body(), BoxText::Label::item(c.length), {});
        EXPECT_EQ(texts(text), c.pieces) << c.text.toStdString();
        EXPECT_EQ(text.pieces[1].role, Role::key());
        // Piece 3 is the separator after the label in every row, even in the last one, where no
        // text follows it.
        EXPECT_EQ(text.pieces[3].role, Role::key());
    }
}

TEST(BoxText, LabelIgnoredWhenTheBoxStartsInsideTheBlock) {
    const ReadingPlan plan = planOf("First step. Do it", Block::Kind::listItem(0));
    // The box leaves out token 0, so the label is not whole. "step." then keeps its full stop and
    // is set as body text.
    const BoxText text = BoxText::make(plan, {1, 4}, Role::body(), BoxText::Label::item(12), {});
    EXPECT_EQ(texts(text), QStringList({"step.", " ", "Do", " ", "it"}));
    for (const Piece& piece : text.pieces)
        EXPECT_EQ(piece.role, Role::body());
}

TEST(BoxText, ClaimMarksFollowMarkedSentences) {
    const ReadingPlan plan = planOf("One here. Two here. Three here. Four here.");
    ASSERT_EQ(plan.sentences.size(), 4u);
    // The marks are listed by sentence index. "changed" is set heavy and "inference" light, while
    // an empty mark is drawn as a dot.
    const BoxText::SentenceMarks marks{{0, "inference"}, {1, "changed"}, {2, ""}};
    const BoxText text = BoxText::make(plan, all(plan), Role::body(), std::nullopt, marks);
    std::vector<Piece> found;
    for (const Piece& piece : text.pieces)
        if (piece.role.is(Role::Case::mark)) found.push_back(piece);
    ASSERT_EQ(found.size(), 3u);
    // The no-break space keeps the mark on the same line as the last word of its sentence.
    EXPECT_EQ(found[0].text, QString("\u00A0inference"));
    EXPECT_FALSE(found[0].role.heavy);
    EXPECT_EQ(found[1].text, QString("\u00A0changed"));
    EXPECT_TRUE(found[1].role.heavy);
    EXPECT_EQ(found[2].text, QString("\u00A0\u25CF"));
    EXPECT_FALSE(found[2].role.heavy);
    EXPECT_FALSE(found[2].token);
    EXPECT_EQ(text.pieces.back().text, "here."); // the fourth sentence has no mark
}
