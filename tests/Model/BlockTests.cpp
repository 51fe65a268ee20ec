#include "Model/Block.h"
#include "Model/Source.h"

#include <gtest/gtest.h>

using namespace lumera;
using Case = Block::Kind::Case;

TEST(Block, TextJoinsRunsAndIgnoresCells) {
    Block paragraph{
        "b1",
        Block::Kind::paragraph(),
        {lumera::Run{"Hello, "}, lumera::Run{"world", Marks::strong}, lumera::Run{"!"}}};
    EXPECT_EQ(paragraph.text(), "Hello, world!");

    Block table{"b2", Block::Kind::table({{"a", "b"}, {"c"}}), {}};
    EXPECT_EQ(table.text(), "");
}

TEST(Block, HeadingAndReadableByKind) {
    struct Row {
        Block::Kind kind;
        bool heading;
        bool readable;
    };
    const Row rows[] = {
        {Block::Kind::paragraph(), false, true},
        {Block::Kind::heading(2), true, true},
        {Block::Kind::listItem(1, 3), false, true},
        {Block::Kind::quote(), false, true},
        {Block::Kind::code("swift"), false, false},
        {Block::Kind::table({{"x"}}), false, false},
        {Block::Kind::separator(), false, false},
        {Block::Kind::image("alt"), false, false},
        {Block::Kind::embed(Block::Embed::math), false, false},
    };
    for (const Row& row : rows) {
        Block block{"b1", row.kind, {lumera::Run{"some words"}}};
        EXPECT_EQ(block.isHeading(), row.heading) << int(row.kind.which);
        EXPECT_EQ(block.isReadable(), row.readable) << int(row.kind.which);
    }
}

TEST(Block, KindEqualityComparesTheCaseAndItsPayloadOnly) {
    EXPECT_EQ(Block::Kind::heading(2), Block::Kind::heading(2));
    EXPECT_NE(Block::Kind::heading(2), Block::Kind::heading(3));
    EXPECT_NE(Block::Kind::listItem(0), Block::Kind::listItem(0, 0));
    EXPECT_NE(Block::Kind::code(), Block::Kind::code(""));
    EXPECT_NE(Block::Kind::paragraph(), Block::Kind::quote());
    EXPECT_NE(Block::Kind::embed(Block::Embed::math), Block::Kind::embed(Block::Embed::html));

    // A payload member of another case does not make two paragraphs differ.
    Block::Kind stray = Block::Kind::paragraph();
    stray.level = 4;
    EXPECT_EQ(stray, Block::Kind::paragraph());
}

TEST(Block, EqualityCoversEveryMember) {
    Block open{"b1", Block::Kind::listItem(0), {lumera::Run{"task"}}};
    Block unset = open;
    open.checked = false;
    EXPECT_NE(open, unset);

    Block linked = unset;
    linked.runs[0].url = "https://example.com";
    EXPECT_NE(linked, unset);
}

TEST(Block, EnumerationsFromStrings) {
    EXPECT_EQ(Block::embedFromString("mermaid"), Block::Embed::mermaid);
    EXPECT_EQ(Block::embedFromString("html"), Block::Embed::html);
    EXPECT_FALSE(Block::embedFromString("Math"));
    EXPECT_EQ(TableDetail::alignmentFromString("center"), TableDetail::Alignment::center);
    EXPECT_FALSE(TableDetail::alignmentFromString("left"));
    EXPECT_EQ(Source::kindFromString("research"), Source::Kind::research);
    EXPECT_FALSE(Source::kindFromString(""));
}
