/*
 * Tests how a block is sorted into a display shape from its kind and its text. Most tests build a
 * block with shapeBlock, construct a BlockShape from it and compare either the whole shape or just
 * its case. Tables of cases sit on both sides of each limit, so a changed threshold fails on a
 * named or printed input. Label lengths count what precedes the content, including punctuation and
 * blanks, not just the label shown.
 */
#include "Reading/BlockShape.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

using Shape = BlockShape::Case;

Block shapeBlock(Block::Kind kind, const QString& text = {}) {
    Block made{QStringLiteral("b1"), std::move(kind), {}, {}, {}, {}};
    // Empty text adds no run at all, so the empty cases below test a block without runs rather
    // than one with an empty run.
    if (!text.isEmpty()) made.runs.push_back(Run{text, {}, {}});
    return made;
}

// Gives failure messages a readable form: the case as a number, the label or "(none)", then the
// label length.
std::string show(const BlockShape& shape) {
    return std::to_string(static_cast<int>(shape.which)) + " " +
           shape.label.value_or(QStringLiteral("(none)")).toStdString() + " " +
           std::to_string(shape.labelLength);
}

} // namespace

TEST(BlockShape, QuotesThatOpenWithACalloutWordAreCallouts) {
    struct Case {
        const char* text;
        BlockShape shape;
    };
    // The length covers the word, its punctuation and the blanks after it, line breaks included:
    // "Warning. " is 7 + 1 + 1 = 9, and "Caution \n " is 7 + 3 = 10. The word matches in any
    // letter case but is shown capitalized. It must open the text and end there, so "Notes" and a
    // leading space both leave a plain quote.
    const Case cases[] = {
        {"NOTE: back up first", BlockShape::callout("Note", 6)},
        {"Tip", BlockShape::callout("Tip", 3)},
        {"Warning. The floor is wet", BlockShape::callout("Warning", 9)},
        {"important:Read", BlockShape::callout("Important", 10)},
        {"Caution \n then go on", BlockShape::callout("Caution", 10)},
        {"Notes from the field", BlockShape::of(Shape::quote)},
        {" Note: not at the very start", BlockShape::of(Shape::quote)},
        {"A note: in the middle", BlockShape::of(Shape::quote)},
        {"", BlockShape::of(Shape::quote)},
    };
    for (const auto& c : cases) {
        const BlockShape shape(shapeBlock(Block::Kind::quote(), QString::fromUtf8(c.text)));
        EXPECT_EQ(shape, c.shape) << c.text << " gave " << show(shape);
    }
}

TEST(BlockShape, ShortCodeIsACommandToType) {
    // A plain e followed by a combining accent: one character to the reader, two UTF-16 units in
    // the string.
    const QString decomposedE = QStringLiteral("e\u0301");
    struct Case {
        QString text;
        Shape shape;
    };
    // A command has at most two lines, each at most 48 characters. A trailing line break counts as
    // starting another line, so "ls -la\n" still fits with two while "ls -la\n\n" makes three and
    // is code. One line that is too wide is enough to make the block code.
    const Case cases[] = {
        {"ls -la", Shape::command},
        {"ls -la\n", Shape::command}, // two lines, the second empty
        {"", Shape::command},
        {"cd src\nmake", Shape::command},
        {"a\nb\nc", Shape::code},
        {"ls -la\n\n", Shape::code},
        {QString(48, u'x'), Shape::command},
        {QString(49, u'x'), Shape::code},
        {"short\n" + QString(49, u'x'), Shape::code},
        // Widths count characters: 48 accented letters are 96 UTF-16 units.
        {decomposedE.repeated(48), Shape::command},
        {decomposedE.repeated(49), Shape::code},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BlockShape(shapeBlock(Block::Kind::code(), c.text)).which, c.shape)
            << c.text.toStdString();

    // The language is not looked at.
    EXPECT_EQ(BlockShape(shapeBlock(Block::Kind::code(QStringLiteral("bash")), "a\nb\nc")).which,
              Shape::code);
    // The reverse of the check above: one short line is a command even in a language that is not a
    // shell's.
    EXPECT_EQ(BlockShape(shapeBlock(Block::Kind::code(QStringLiteral("python")), "print(1)")).which,
              Shape::command);
}

TEST(BlockShape, LabelsAreShortHeadsBeforeAColonAndASpace) {
    struct Case {
        QString text;
        std::optional<BlockShape::Label> label;
    };
    // The length runs from the start of the text to the first character of the content: "  Key\t:
    // value" is 2 blanks, 3 letters, a tab, the colon and 2 spaces, so 9, though the label is just
    // "Key". A head may have up to five words and 32 characters. The first colon decides, and a
    // space must come right after it; a tab there does not do, but may follow the space. Blank
    // content or a blank head gives no label. "e.g." is refused although it is within both limits.
    const Case cases[] = {
        {"Step 2: open the file", BlockShape::Label{"Step 2", 8}},
        {"Term: meaning", BlockShape::Label{"Term", 6}},
        {"  Key\t:  value", BlockShape::Label{"Key", 9}},
        {"Key: \tvalue", BlockShape::Label{"Key", 6}},
        {"Time: 12:30", BlockShape::Label{"Time", 6}},
        {"one two three four five: x", BlockShape::Label{"one two three four five", 25}},
        {QString(32, u'k') + ": x", BlockShape::Label{QString(32, u'k'), 34}},
        {"Term:meaning", std::nullopt},
        {"Note:x", std::nullopt},
        {"Key:\tvalue", std::nullopt},
        {"e.g.: this", std::nullopt},
        {"12:30 today", std::nullopt},
        {"Definition: ", std::nullopt},
        {"Definition:", std::nullopt},
        {"Definition: \t ", std::nullopt},
        {": opens with a colon", std::nullopt},
        {" \t: only blanks before", std::nullopt},
        {"one two three four five six: x", std::nullopt},
        {QString(33, u'k') + ": x", std::nullopt},
        {"no colon at all", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BlockShape::labelOf(c.text), c.label) << c.text.toStdString();
}

TEST(BlockShape, ListItemsCarryTheirLabel) {
    EXPECT_EQ(BlockShape(shapeBlock(Block::Kind::listItem(0), "Term: meaning")),
              BlockShape::listItem(QStringLiteral("Term"), 6));
    // Block::shape() has to agree with building the shape directly from the block.
    EXPECT_EQ(shapeBlock(Block::Kind::listItem(0), "Term: meaning").shape(),
              BlockShape::listItem(QStringLiteral("Term"), 6));
    // With no space after the colon there is no label, and the length is then 0. The item's level
    // and number play no part in the shape.
    EXPECT_EQ(BlockShape(shapeBlock(Block::Kind::listItem(1, 3), "Term:meaning")),
              BlockShape::listItem(std::nullopt, 0));
    // Shows that equality looks at the label and its length, which the comparisons above depend
    // on.
    EXPECT_NE(BlockShape::listItem(std::nullopt, 0), BlockShape::listItem(QStringLiteral("T"), 3));
}

TEST(BlockShape, NarrowTablesWithLongBodyCellsAreProse) {
    // One character over the 40 that a body cell may have before the table counts as prose.
    const QString longCell(41, u'w');
    const QString cell40(40, u'w');
    struct Case {
        const char* name;
        std::vector<std::vector<QString>> rows;
        Shape shape;
    };
    // Prose needs both a body cell over 40 characters and no row wider than three cells. Every row
    // counts towards the width, so a fourth cell in the header or in a single body row makes it a
    // data table. The first row is the header and its long cells are ignored, so a table with only
    // a header, or with no rows, is a data table.
    const Case cases[] = {
        {"long body cell, 3 columns", {{"A", "B", "C"}, {"x", longCell, "y"}}, Shape::proseTable},
        {"blank cells are not trimmed", {{"A"}, {QString(41, u' ')}}, Shape::proseTable},
        {"a fourth column in the header",
         {{"A", "B", "C", "D"}, {"x", longCell}},
         Shape::dataTable},
        {"a fourth column in a body row",
         {{"A", "B"}, {"x", longCell}, {"1", "2", "3", "4"}},
         Shape::dataTable},
        {"long header cell only", {{longCell, "B"}, {"x", "y"}}, Shape::dataTable},
        {"40 characters", {{"A"}, {cell40}}, Shape::dataTable},
        {"header row only", {{longCell}}, Shape::dataTable},
        {"no rows", {}, Shape::dataTable},
    };
    // The name is printed on failure, since the shape alone would not tell which rows were used.
    for (const auto& c : cases)
        EXPECT_EQ(BlockShape(shapeBlock(Block::Kind::table(c.rows))).which, c.shape) << c.name;
}

TEST(BlockShape, OtherKindsMapOneToOne) {
    EXPECT_EQ(BlockShape(shapeBlock(Block::Kind::paragraph(), "Hello")).which, Shape::prose);
    // A heading stays a heading even when its text would pass for a callout or a label.
    EXPECT_EQ(BlockShape(shapeBlock(Block::Kind::heading(3), "Note: title")).which, Shape::heading);
    EXPECT_EQ(BlockShape(shapeBlock(Block::Kind::image(QStringLiteral("alt")))).which, Shape::image);
    EXPECT_EQ(BlockShape(shapeBlock(Block::Kind::separator())).which, Shape::separator);
    // The whole shape is compared here, not just its case, because an embed's shape also carries
    // which embed it is.
    EXPECT_EQ(BlockShape(shapeBlock(Block::Kind::embed(Block::Embed::math), "x^2")),
              BlockShape::embed(Block::Embed::math));
    // Without this difference the check above would pass for any kind of embed.
    EXPECT_NE(BlockShape::embed(Block::Embed::math), BlockShape::embed(Block::Embed::html));
}

TEST(BlockShape, EmbedsAreLabelledByKind) {
    EXPECT_EQ(label(Block::Embed::mermaid), "Diagram");
    EXPECT_EQ(label(Block::Embed::math), "Math");
    // HTML embeds are shown as "Figure", so the label does not name the format.
    EXPECT_EQ(label(Block::Embed::html), "Figure");
}
