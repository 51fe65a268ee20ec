/*
 * Feeds blocks to a builder and checks what it keeps. Adding cleans the content first and appends
 * nothing if none is left, so most cases compare the list of blocks straight after adding.
 * Building then drops separators at the ends and numbers the blocks again from b1. Tables and
 * images have their own entry points, for cells made of runs and for image sources, but follow the
 * same cleaning rules.
 */
#include "Model/DocumentBuilder.h"

#include <gtest/gtest.h>

using namespace lumera;
using Runs = std::vector<lumera::Run>;

namespace {

Runs plainRuns(const QString& text) {
    return {lumera::Run{text}};
}

QStringList idsOf(const std::vector<Block>& blocks) {
    QStringList ids;
    for (const Block& block : blocks)
        ids << block.id;
    return ids;
}

std::vector<Block::Kind::Case> casesOf(const std::vector<Block>& blocks) {
    std::vector<Block::Kind::Case> cases;
    for (const Block& block : blocks)
        cases.push_back(block.kind.which);
    return cases;
}

} // namespace

TEST(DocumentBuilder, ProseIsCleanedAndEmptyProseDropped) {
    DocumentBuilder builder;
    // The no-break space, tab and line separator each become a plain space, and the ends are
    // trimmed. Run is qualified because inside a test body the plain name would find the member
    // function testing::Test::Run.
    builder.add(Block::Kind::heading(3),
                {lumera::Run{QString::fromUtf16(u"A\u00A0b\tc\u2028d  ")}});
    builder.add(Block::Kind::paragraph(), plainRuns(" \n "));
    builder.add(Block::Kind::quote(), {});
    builder.add(Block::Kind::listItem(2, 7), {lumera::Run{" x ", Marks::strong}});
    // Dropped prose uses up no id: the list item is the fourth block added but gets b2.
    ASSERT_EQ(builder.blocks.size(), 2u);
    EXPECT_EQ(builder.blocks[0], (Block{"b1", Block::Kind::heading(3), plainRuns("A b c d")}));
    EXPECT_EQ(builder.blocks[1],
              (Block{"b2", Block::Kind::listItem(2, 7), {lumera::Run{"x", Marks::strong}}}));
}

// Line breaks at the ends are removed and CRLF becomes LF, while indentation before the first word
// stays, since it belongs to the code.
TEST(DocumentBuilder, CodeKeepsItsLinesButNotTheBlankEnds) {
    struct Row {
        QString text;
        std::optional<QString> stored; // absent: no block
    };
    const Row rows[] = {
        {"\r\n\r\n    let x = 1\r\n", "    let x = 1"},
        {"one\r\ntwo", "one\ntwo"},
        {"\tindented\n\n", "\tindented"},
        {"   ", std::nullopt},
        {"\n   \n", std::nullopt},
        {"  \n  ", "  \n  "},
        {"", std::nullopt},
    };
    for (const Row& row : rows) {
        DocumentBuilder builder;
        // Splits the text after two characters and marks the first part strong, to show that the
        // runs are joined into one and their marks replaced by the code mark.
        builder.add(Block::Kind::code("swift"),
                    {lumera::Run{row.text.left(2), Marks::strong}, lumera::Run{row.text.mid(2)}});
        if (!row.stored) {
            EXPECT_TRUE(builder.blocks.empty()) << row.text.toStdString();
            continue;
        }
        ASSERT_EQ(builder.blocks.size(), 1u) << row.text.toStdString();
        EXPECT_EQ(builder.blocks[0].kind, Block::Kind::code("swift"));
        EXPECT_EQ(builder.blocks[0].runs, (Runs{lumera::Run{*row.stored, Marks::code}}))
            << row.text.toStdString();
    }
}

// The runs are joined as they stand, line break included, and both marks and the link are lost,
// because an embed's text is source and not prose.
TEST(DocumentBuilder, EmbedsKeepOneUnmarkedRun) {
    DocumentBuilder builder;
    builder.add(
        Block::Kind::embed(Block::Embed::mermaid),
        {lumera::Run{"graph TD\n", Marks::strong}, lumera::Run{"A-->B", Marks::link, "https://x"}});
    ASSERT_EQ(builder.blocks.size(), 1u);
    EXPECT_EQ(builder.blocks[0].kind, Block::Kind::embed(Block::Embed::mermaid));
    EXPECT_EQ(builder.blocks[0].runs, plainRuns("graph TD\nA-->B"));
}

// Leading and repeated separators are refused as they are added. A trailing one can't be, since
// another block may still follow, so it waits in the list until build drops it.
TEST(DocumentBuilder, SeparatorsNeverLeadTrailOrRepeat) {
    DocumentBuilder builder;
    builder.add(Block::Kind::separator(), {});
    EXPECT_TRUE(builder.blocks.empty());
    builder.add(Block::Kind::paragraph(), plainRuns("one"));
    builder.add(Block::Kind::separator(), plainRuns("ignored"));
    builder.add(Block::Kind::separator(), {});
    builder.add(Block::Kind::paragraph(), plainRuns("two"));
    builder.add(Block::Kind::separator(), {});
    // Paragraph, separator, paragraph, and the separator that is still waiting at the end.
    EXPECT_EQ(builder.blocks.size(), 4u);
    EXPECT_TRUE(builder.blocks[1].runs.empty());

    const auto built = builder.build();
    using Case = Block::Kind::Case;
    EXPECT_EQ(casesOf(built), (std::vector{Case::paragraph, Case::separator, Case::paragraph}));
    EXPECT_EQ(idsOf(built), (QStringList{"b1", "b2", "b3"}));
    // Building from a named builder leaves its blocks alone: a second build gives the same result,
    // and the trailing separator is still in the list.
    EXPECT_EQ(builder.build(), built);
    EXPECT_EQ(builder.blocks.size(), 4u);
}

TEST(DocumentBuilder, BuildNumbersBlocksInOrder) {
    // Blocks set by hand may lead with separators and carry any ids.
    DocumentBuilder builder;
    builder.blocks = {Block{"x", Block::Kind::separator(), {}},
                      Block{"b9", Block::Kind::quote(), plainRuns("q")},
                      Block{"b9", Block::Kind::paragraph(), plainRuns("p")}};
    // The leading separator goes, and the two blocks that shared the id b9 become b1 and b2.
    const auto built = builder.build();
    EXPECT_EQ(idsOf(built), (QStringList{"b1", "b2"}));
    EXPECT_EQ(built[0].kind, Block::Kind::quote());
}

// Ids of several digits, made as blocks are added and made again once a leading separator
// is dropped.
TEST(DocumentBuilder, IdsRunPastOneDigit) {
    for (const bool leadingSeparator : {false, true}) {
        DocumentBuilder builder;
        // Build drops this separator, so 1001 paragraphs remain either way and the first must
        // still end up as b1.
        if (leadingSeparator) builder.blocks = {Block{"b1", Block::Kind::separator(), {}}};
        for (int i = 0; i < 1001; ++i)
            builder.add(Block::Kind::paragraph(), plainRuns("text"));
        const QStringList ids = idsOf(builder.build());
        ASSERT_EQ(ids.size(), 1001);
        // Checks both sides of each step in the number of digits, where text made for a shorter
        // number would go wrong.
        for (const int number : {1, 9, 10, 11, 99, 100, 101, 1000, 1001})
            EXPECT_EQ(ids[number - 1], "b" + QString::number(number)) << leadingSeparator;
    }
}

// A long book's list would otherwise keep room for up to as many blocks again while it is read.
TEST(DocumentBuilder, BlocksTakenOutKeepNoRoomToGrow) {
    DocumentBuilder builder;
    // 1001 is not a size that vectors usually grow to, so a list filled one by one would normally
    // have room to spare.
    for (int i = 0; i < 1001; ++i)
        builder.add(Block::Kind::paragraph(), plainRuns("text"));
    builder.add(Block::Kind::separator(), {});
    // The builder is given up here and not used again. The trailing separator is dropped too, and
    // its place must not remain as spare capacity.
    const std::vector<Block> built = std::move(builder).build();
    EXPECT_EQ(built.size(), 1001u);
    EXPECT_EQ(built.capacity(), built.size());
}

TEST(DocumentBuilder, TablesLoseEmptyRows) {
    DocumentBuilder builder;
    // The second row holds a space, a zero-width space and an empty cell, and the third has no
    // cells, so both go. The last row stays because one of its cells has text, and its empty cell
    // is kept to hold the column.
    builder.add(Block::Kind::table(
                    {{" a  b ", "c"}, {" ", QString::fromUtf16(u"\u200B"), ""}, {}, {"", "d\n"}}),
                plainRuns("ignored"));
    ASSERT_EQ(builder.blocks.size(), 1u);
    EXPECT_EQ(builder.blocks[0].kind, Block::Kind::table({{"a b", "c"}, {"", "d"}}));
    EXPECT_TRUE(builder.blocks[0].runs.empty());
    EXPECT_FALSE(builder.blocks[0].table);

    // A table left without rows is not added at all, so the count stays at one.
    builder.add(Block::Kind::table({{" ", ""}, {"\t"}}), {});
    builder.add(Block::Kind::table({}), {});
    EXPECT_EQ(builder.blocks.size(), 1u);

    // A table inside a list item keeps its depth through the cleaning.
    builder.add(Block::Kind::table({{" x "}, {""}}, 1), {});
    ASSERT_EQ(builder.blocks.size(), 2u);
    EXPECT_EQ(builder.blocks[1].kind, Block::Kind::table({{"x"}}, 1));
}

TEST(DocumentBuilder, StyledTablesKeepTheirDetail) {
    using Alignment = TableDetail::Alignment;
    // The middle row has one blank cell and one without runs. It must vanish from the plain text
    // and from the styled detail alike, or their rows would no longer match.
    const DocumentBuilder::Cells cells{
        {{lumera::Run{" Name "}}, {lumera::Run{"Age"}}},
        {{lumera::Run{" "}}, {}},
        {{lumera::Run{"Ann"}}, {}},
    };
    DocumentBuilder plainTable;
    // Unmarked runs and absent alignments say no more than the plain cells do, so no detail is
    // stored.
    plainTable.addTable(cells, {std::nullopt, std::nullopt});
    ASSERT_EQ(plainTable.blocks.size(), 1u);
    EXPECT_EQ(plainTable.blocks[0].kind, Block::Kind::table({{"Name", "Age"}, {"Ann", ""}}));
    EXPECT_FALSE(plainTable.blocks[0].table);

    // One alignment that is set is enough to keep the detail. The list is stored as given,
    // although it has three entries for two columns.
    const std::vector<std::optional<Alignment>> alignments{std::nullopt, Alignment::center,
                                                           std::nullopt};
    DocumentBuilder aligned;
    aligned.addTable(cells, alignments);
    ASSERT_TRUE(aligned.blocks[0].table);
    EXPECT_EQ(*aligned.blocks[0].table,
              (TableDetail{{{plainRuns("Name"), plainRuns("Age")}, {plainRuns("Ann"), {}}}, alignments}));

    DocumentBuilder styled;
    // Here a mark is the reason to keep the detail. The space before y stays, since trimming each
    // run by itself would turn "x y" into "xy".
    styled.addTable({{{lumera::Run{"x", Marks::strong}, lumera::Run{" y"}}}}, {});
    EXPECT_EQ(styled.blocks[0].kind, Block::Kind::table({{"x y"}}));
    ASSERT_TRUE(styled.blocks[0].table);
    EXPECT_EQ(styled.blocks[0].table->cells[0][0],
              (Runs{lumera::Run{"x", Marks::strong}, lumera::Run{" y"}}));
    EXPECT_TRUE(styled.blocks[0].table->alignments.empty());

    DocumentBuilder empty;
    // Alignments alone don't save a table whose cells are all blank.
    empty.addTable({{{lumera::Run{" "}}, {}}, {}}, alignments);
    EXPECT_TRUE(empty.blocks.empty());
}

TEST(DocumentBuilder, ImagesNeedAnAltOrASource) {
    DocumentBuilder builder;
    // A source or alt text made of blanks counts as absent, zero-width space included, and an
    // image with neither is dropped.
    builder.addImage("", QString(" \t "));
    builder.addImage(" ", std::nullopt);
    builder.add(Block::Kind::image(QString::fromUtf16(u" \u200B ")), plainRuns("ignored"));
    EXPECT_TRUE(builder.blocks.empty());

    builder.addImage(" A   cat ", std::nullopt);
    // The source is trimmed at its ends but keeps its inner space, because it is a path. Alt text
    // is cleaned like prose, so " A   cat " becomes "A cat".
    builder.addImage("", QString(" \tpics/a b.png\t "));
    builder.add(Block::Kind::image("Dog\n"), plainRuns("ignored"));
    ASSERT_EQ(builder.blocks.size(), 3u);
    EXPECT_EQ(builder.blocks[0], (Block{"b1", Block::Kind::image("A cat"), {}}));
    EXPECT_EQ(builder.blocks[1], (Block{"b2",
                                        Block::Kind::image(""),
                                        {},
                                        std::nullopt,
                                        std::nullopt,
                                        ImageAsset{"pics/a b.png"}}));
    EXPECT_EQ(builder.blocks[2], (Block{"b3", Block::Kind::image("Dog"), {}}));
}

TEST(DocumentBuilder, CheckedAppliesOnlyToTheAddedBlock) {
    DocumentBuilder builder;
    builder.add(Block::Kind::listItem(0), plainRuns("done"), true);
    // This item is blank and adds no block, so its false must reach neither the block before it
    // nor the one after.
    builder.add(Block::Kind::listItem(0), plainRuns("   "), false);
    builder.add(Block::Kind::listItem(0), plainRuns("plain"), std::nullopt);
    builder.add(Block::Kind::paragraph(), plainRuns("odd but kept"), false);
    ASSERT_EQ(builder.blocks.size(), 3u);
    EXPECT_EQ(builder.blocks[0].checked, true);
    EXPECT_EQ(builder.blocks[1].checked, std::nullopt);
    EXPECT_EQ(builder.blocks[2].checked, false);
}
