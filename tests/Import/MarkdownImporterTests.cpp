/*
 * Checks the path from Markdown text to blocks: nesting is limited first, then the text is parsed
 * and flattened into a list in which depth and list membership are kept in each block's kind. Most
 * tests compare only kinds and text through shapes(); runs, table cells, ticks and image sources
 * are checked where they matter. Two tests also write the blocks back with BlockMarkdown::document
 * and read them again, so importer and writer have to agree on how content inside list items is
 * laid out.
 */
#include "Import/ImportTestSupport.h"
#include "Import/MarkdownImporter.h"
#include "Model/BlockMarkdown.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::ImportTest;

namespace {

// A table of Markdown texts and the blocks each must import as.
struct MarkdownShapeCase {
    const char* name;
    QString markdown;
    std::vector<Shape> expected;
};

// Failures are not fatal here, so one run reports every case that differs, each by its name.
void expectShapes(const std::vector<MarkdownShapeCase>& cases) {
    for (const MarkdownShapeCase& c : cases)
        EXPECT_EQ(shapes(MarkdownImporter::blocks(c.markdown)), c.expected) << c.name;
}

} // namespace

TEST(MarkdownImporterTests, FixtureDocument) {
    const std::vector<Block> blocks = MarkdownImporter::blocks(fixture("notes.md"));
    // The second argument of listItem is its number, absent for bullets. A definition becomes one
    // item for each meaning, with the term repeated before it. The raised number in the paragraph
    // and the closing Notes list have the form that MarkdownExtras::prepared gives to footnotes.
    // Table text lives in the kind, so the block's own text is empty.
    const std::vector<Shape> expected{
        {Kind::heading(1), "River notes"},
        {Kind::paragraph(),
         QStringLiteral("The delta is wide\u00B9 and dry wet. See https://example.org/r or "
                        "https://bare.example.")},
        {Kind::table({{"Site", "Depth"}, {"North", "3 m"}, {"South", "5 m"}}), ""},
        {Kind::listItem(0), "measure depth"},
        {Kind::listItem(0), "sample water"},
        {Kind::listItem(0), "plain item"},
        {Kind::listItem(0, 3), "third"},
        {Kind::listItem(0, 4), "fourth"},
        {Kind::listItem(1), "nested"},
        {Kind::code(QStringLiteral("python")), "print(\"hi\")"},
        {Kind::embed(Block::Embed::mermaid), "graph TD; A-->B"},
        {Kind::embed(Block::Embed::math), "E = mc^2"},
        {Kind::quote(), QStringLiteral("Quoted \u201Ctext\u201D \u2013 with dashes\u2026")},
        {Kind::listItem(0), "Term: first meaning"},
        {Kind::listItem(0), "Term: second meaning"},
        {Kind::image("A map"), ""},
        {Kind::separator(), ""},
        {Kind::heading(2), "Notes"},
        {Kind::listItem(0, 1), "About two kilometres."},
    };
    EXPECT_EQ(shapes(blocks), expected);
    // This one must be fatal: the checks below index as far as blocks[15], and the comparison
    // above does not stop the test when blocks are missing.
    ASSERT_EQ(blocks.size(), expected.size());

    // Ids follow the position in the finished list, counted from one, so the last id equals the
    // number of blocks.
    EXPECT_EQ(blocks[0].id, "b1");
    EXPECT_EQ(blocks.back().id, QStringLiteral("b%1").arg(blocks.size()));
    // Neighbouring text with the same marks forms one run. The first address is a link with its
    // url, while the bare one stays plain text and shares its run with the words before it.
    const Runs paragraph{
        run("The "),
        run("delta", Marks::emphasis),
        run(" is "),
        run("wide", Marks::strong),
        run(QStringLiteral("\u00B9 and ")),
        run("dry", Marks::strike),
        run(" wet. See "),
        run("https://example.org/r", Marks::link, QStringLiteral("https://example.org/r")),
        run(" or https://bare.example.")};
    EXPECT_EQ(blocks[1].runs, paragraph);
    ASSERT_TRUE(blocks[2].table);
    EXPECT_EQ(blocks[2].table->alignments,
              (std::vector<std::optional<TableDetail::Alignment>>{
                  TableDetail::Alignment::leading, TableDetail::Alignment::trailing}));
    // Row 0 of the cells is the header, so [2][1] is the depth at South. The kind holds only the
    // plain "5 m"; the marks inside a cell are found here.
    EXPECT_EQ(blocks[2].table->cells[2][1], (Runs{run("5", Marks::code), run(" m")}));
    // The tick has three states: done, not done, and none for an item that has no box. A plain
    // item must not read as an undone task.
    EXPECT_EQ(blocks[3].checked, true);
    EXPECT_EQ(blocks[4].checked, false);
    EXPECT_EQ(blocks[5].checked, std::nullopt);
    EXPECT_EQ(blocks[9].runs, Runs{run("print(\"hi\")", Marks::code)});
    // The kind keeps only the alternative text of an image; where it comes from is kept in the
    // asset.
    ASSERT_TRUE(blocks[15].asset);
    EXPECT_EQ(blocks[15].asset->source, "map.png");
}

TEST(MarkdownImporterTests, BlockRules) {
    // A depth given to a quote, paragraph, image or code kind means that the block lies inside a
    // list item of that depth. A list inside a quote starts again at 0, even when the quote itself
    // lies in an item. If an item opens with an image, the first words after it become the list
    // item, so the bullet is not lost. An image alone is a block, but among words only its
    // alternative text remains. Of the five separators in one case only the middle pair survives,
    // as one. The html-figure info string is matched with its case, unlike math and mermaid.
    const std::vector<MarkdownShapeCase> cases{
        {"list in a quote starts at depth 0; paragraphs in a quote are quotes, here of the item",
         "- a\n\n  > - b\n  >\n  > c",
         {{Kind::listItem(0), "a"}, {Kind::listItem(0), "b"}, {Kind::quote(0), "c"}}},
        {"second paragraph of an item in a quote goes on with the item",
         "> - a\n>\n>   b",
         {{Kind::listItem(0), "a"}, {Kind::paragraph(0), "b"}}},
        {"heading in a quote stays a heading", "> # H", {{Kind::heading(1), "H"}}},
        {"item whose first paragraph is an image",
         "- ![pic](p.png)\n\n  words",
         {{Kind::image("pic", 0), ""}, {Kind::listItem(0), "words"}}},
        {"linked image alone", "[![alt](i.png)](https://x.org)", {{Kind::image("alt"), ""}}},
        {"image among words keeps its alt text",
         "see ![alt](i.png) here",
         {{Kind::paragraph(), "see alt here"}}},
        {"colon without space is no definition", "Term\n:x", {{Kind::paragraph(), "Term :x"}}},
        {"definition starting with emphasis is no definition",
         "Term\n*: x*",
         {{Kind::paragraph(), "Term : x"}}},
        {"separators at the ends vanish, doubles merge",
         "---\n\n***\n\ntext\n\n---\n\n***\n\nend\n\n---",
         {{Kind::paragraph(), "text"}, {Kind::separator(), ""}, {Kind::paragraph(), "end"}}},
        {"fence without info is code without language", "```\nx\n```", {{Kind::code(), "x"}}},
        {"html fence is code with that language",
         "```html\n<b>\n```",
         {{Kind::code(QStringLiteral("html")), "<b>"}}},
        {"two-word info string kept whole",
         "```js title\nx\n```",
         {{Kind::code(QStringLiteral("js title")), "x"}}},
        {"capital html-figure is code",
         "```HTML-FIGURE\n<svg></svg>\n```",
         {{Kind::code(QStringLiteral("HTML-FIGURE")), "<svg></svg>"}}},
        {"svg drawing becomes an html embed",
         "<svg viewBox=\"0 0 1 1\">\n<rect/>\n</svg>",
         {{Kind::embed(Block::Embed::html), "<svg viewBox=\"0 0 1 1\">\n<rect/>\n</svg>"}}},
        {"nothing readable", "", {}},
    };
    expectShapes(cases);
}

TEST(MarkdownImporterTests, ItemParagraphsKeepTheirListDepth) {
    // Only the first paragraph of an item is a listItem. Later ones are paragraphs carrying the
    // item's depth, so they get no bullet or number of their own. The depth follows the
    // indentation back out: b2 belongs to the nested item at 1, a2 to the outer one at 0. Without
    // indentation the paragraph has left the list and carries no depth, which is different from
    // depth 0.
    const std::vector<MarkdownShapeCase> cases{
        {"numbered item with a second paragraph",
         "1. First\n\n   more of the first item\n2. Second",
         {{Kind::listItem(0, 1), "First"},
          {Kind::paragraph(0), "more of the first item"},
          {Kind::listItem(0, 2), "Second"}}},
        {"nested item's paragraph, then the outer item's",
         "- a\n  - b\n\n    b2\n\n  a2",
         {{Kind::listItem(0), "a"},
          {Kind::listItem(1), "b"},
          {Kind::paragraph(1), "b2"},
          {Kind::paragraph(0), "a2"}}},
        {"paragraph after a code block in an item",
         "- a\n\n  ```\n  x\n  ```\n\n  after",
         {{Kind::listItem(0), "a"}, {Kind::code(std::nullopt, 0), "x"}, {Kind::paragraph(0), "after"}}},
        {"unindented paragraph after the list stands alone",
         "- a\n\nafter",
         {{Kind::listItem(0), "a"}, {Kind::paragraph(), "after"}}},
    };
    expectShapes(cases);
}

TEST(MarkdownImporterTests, CodeQuotesAndImagesInAnItemKeepItsDepth) {
    // Blocks between two items must not break the list: the second item still has number 2 after
    // the code. The indentation that ties a block to its item is taken off its text, so "   make"
    // becomes "make". Code in a quote in an item keeps the item's depth, while the quote around it
    // leaves no trace.
    const std::vector<MarkdownShapeCase> cases{
        {"fenced code between two numbered items",
         "1. Build it:\n\n   ```sh\n   make\n   make check\n   ```\n2. Run it",
         {{Kind::listItem(0, 1), "Build it:"},
          {Kind::code("sh", 0), "make\nmake check"},
          {Kind::listItem(0, 2), "Run it"}}},
        {"indented code in an item", "- a\n\n      x = 1\n      y = 2",
         {{Kind::listItem(0), "a"}, {Kind::code(std::nullopt, 0), "x = 1\ny = 2"}}},
        {"a quote in an item, its paragraphs each a quote of the item",
         "- a\n\n  > said\n  >\n  > and more",
         {{Kind::listItem(0), "a"}, {Kind::quote(0), "said"}, {Kind::quote(0), "and more"}}},
        {"an image in an item", "- a\n\n  ![A chart](c.png)",
         {{Kind::listItem(0), "a"}, {Kind::image("A chart", 0), ""}}},
        {"in a nested item: the nested depth, then the outer one's",
         "- a\n  - b\n\n    ```\n    x\n    ```\n\n    > q\n\n  ![pic](p.png)",
         {{Kind::listItem(0), "a"},
          {Kind::listItem(1), "b"},
          {Kind::code(std::nullopt, 1), "x"},
          {Kind::quote(1), "q"},
          {Kind::image("pic", 0), ""}}},
        {"code in a quote in an item", "- a\n\n  > ```\n  > x\n  > ```",
         {{Kind::listItem(0), "a"}, {Kind::code(std::nullopt, 0), "x"}}},
        {"after the list they stand alone", "- a\n\n> q\n\n```\nx\n```\n\n![pic](p.png)",
         {{Kind::listItem(0), "a"}, {Kind::quote(), "q"}, {Kind::code(), "x"},
          {Kind::image("pic"), ""}}},
    };
    expectShapes(cases);
}

TEST(MarkdownImporterTests, ListFixtureKeepsWhatLiesInEachItem) {
    const std::vector<Block> blocks = MarkdownImporter::blocks(fixture("list-blocks.md"));
    const std::vector<Shape> expected{
        {Kind::heading(1), "Setting up the counting kit"},
        {Kind::paragraph(), "Each walk needs the same small kit, set up the same way."},
        {Kind::listItem(0, 1), "Fetch the tally script and try it on last week\u2019s sheets:"},
        {Kind::code("sh", 0),
         "git clone https://example.org/marsh/tally.git\npython3 tally/tally.py sheets/*.csv"},
        {Kind::paragraph(0), "It prints one total a sheet and the season\u2019s total last."},
        {Kind::listItem(0, 2), "Read the note the first walkers left in the kit box:"},
        {Kind::quote(0), "Count what you hear as well as what you see, and never count a bird "
                         "twice on one walk."},
        {Kind::listItem(1), "Keep the sheet dry:"},
        {Kind::code(std::nullopt, 1), "wrap it in the clear bag before the walk"},
        {Kind::quote(1), "A wet sheet cannot be read the next morning."},
        {Kind::image("The kit laid out on a table", 0), ""},
        {Kind::listItem(0, 3), "Walk the transect at the first light."},
        {Kind::paragraph(), "Back at the hut, file the sheet in the week\u2019s folder."},
    };
    EXPECT_EQ(shapes(blocks), expected);
    // The blocks themselves are compared here, not their shapes, so whatever the importer keeps
    // for an item must also be written by BlockMarkdown::document in a form that reads back the
    // same.
    EXPECT_EQ(MarkdownImporter::blocks(BlockMarkdown::document(blocks)), blocks);
}

TEST(MarkdownImporterTests, InlineTagsAndBreaks) {
    struct Case {
        const char* name;
        QString markdown;
        Runs runs;
    };
    // HTML tags and Markdown marks add up, since marks are flags: inside the open <i>, the bold c
    // is both emphasis and strong. A tag that is never closed holds to the end of the paragraph. A
    // line break tag becomes a space, and the pieces around it join into one run because their
    // marks are equal. Every run inside a link carries the url, not just the first.
    const std::vector<Case> cases{
        {"bold tag", "a <b>bold</b> c", {run("a "), run("bold", Marks::strong), run(" c")}},
        {"unclosed tag marks the rest",
         "a <i>b **c**",
         {run("a "), run("b ", Marks::emphasis), run("c", Marks::emphasis | Marks::strong)}},
        {"br tag is a space", "one<br>two", {run("one two")}},
        {"span tags vanish", "<span>plain</span> text", {run("plain text")}},
        {"kbd inside a link",
         "[press <kbd>K</kbd>](https://k.org)",
         {run("press ", Marks::link, QStringLiteral("https://k.org")),
          run("K", Marks::link | Marks::code, QStringLiteral("https://k.org"))}},
    };
    for (const Case& c : cases) {
        const std::vector<Block> blocks = MarkdownImporter::blocks(c.markdown);
        // Fatal, because blocks[0] is read next. A wrong count therefore also ends the remaining
        // cases.
        ASSERT_EQ(blocks.size(), 1u) << c.name;
        EXPECT_EQ(blocks[0].runs, c.runs) << c.name;
    }
}

TEST(MarkdownImporterTests, NestingLimits) {
    // Of 40 quote markers 32 are kept and eight dropped, and the word after them stays. Text with
    // exactly 32 is returned unchanged.
    const QString deepQuote = QStringLiteral("> ").repeated(40) + "word";
    const QString limited = MarkdownImporter::limitNesting(deepQuote);
    EXPECT_EQ(limited, QStringLiteral("> ").repeated(32) + "word");
    const QString enough = QStringLiteral("> ").repeated(32) + "word";
    EXPECT_EQ(MarkdownImporter::limitNesting(enough), enough);
    // Quotes within quotes do not nest in the result: however many markers remain, the paragraph
    // is one plain quote.
    EXPECT_EQ(shapes(MarkdownImporter::blocks(deepQuote)),
              (std::vector<Shape>{{Kind::quote(), "word"}}));

    // In Markdown a list number has at most nine digits. Ten digits are ordinary text, so only 32
    // markers stand here and nothing is in excess; nine digits make the 33rd.
    EXPECT_FALSE(MarkdownImporter::excessMarkers(QByteArray("1. ").repeated(32) + "1234567890. x"));
    EXPECT_TRUE(MarkdownImporter::excessMarkers(QByteArray("1. ").repeated(32) + "123456789. x"));
    // The result is the span to cut, as start and end offsets. Each marker with its tab takes two
    // bytes, so the 33rd begins at 64 and ends at 66.
    EXPECT_EQ(MarkdownImporter::excessMarkers(QByteArray("-\t").repeated(33) + "x"),
              std::make_pair(qsizetype(64), qsizetype(66)));

    // Emphasis 300 levels deep keeps all its text, flattened into the marks in force.
    const QString deepEmphasis =
        QStringLiteral("*x ").repeated(300) + "core" + QStringLiteral(" x*").repeated(300);
    const std::vector<Block> emphasised = MarkdownImporter::blocks(deepEmphasis);
    ASSERT_EQ(emphasised.size(), 1u);
    // Every level sets the same flag, so all the pieces have equal marks and join into one run,
    // and no asterisk is left in the text.
    EXPECT_EQ(emphasised[0].runs, Runs{run(QStringLiteral("x ").repeated(300) + "core" +
                                               QStringLiteral(" x").repeated(300),
                                           Marks::emphasis)});
    // Lists nested 300 levels deep: nothing overflows, and lines indented past the bound
    // stay at its depth with their text.
    QString deepList;
    // The last line is indented by 598 columns, far past the bound of 256.
    for (int level = 0; level < 300; ++level)
        deepList += QString(level * 2, u' ') + "- item\n";
    const std::vector<Block> items = MarkdownImporter::blocks(deepList);
    // Every line must remain an item of its own. If bounding the indentation made a line part of
    // the item before it, the count would fall.
    EXPECT_EQ(items.size(), 300u);
    EXPECT_EQ(items.back().kind.which, Block::Kind::Case::listItem);
}

TEST(MarkdownImporterTests, IndentationIsBoundedBeforeParsing) {
    // Ten thousand levels with tabs made the parser's work grow with the square of the text
    // (a minute for 50 MB); past 256 columns a line is no deeper.
    QString nested;
    for (int level = 0; level < 3000; ++level)
        nested += QString(level, u'\t') + QStringLiteral("- item\n");
    const QString limited = MarkdownImporter::limitNesting(nested);
    // The longest line allowed is 256 columns of indentation, written as spaces, and the six
    // characters of "- item".
    for (const QString& line : limited.split(u'\n'))
        EXPECT_LE(line.size(), 256 + 6);
    EXPECT_EQ(MarkdownImporter::blocks(nested).size(), 3000u);
    struct Case {
        QString line;
        QString limited;
    };
    // A tab runs to the next multiple of four columns, so 64 tabs make 256 and 65 make 260. A line
    // within the bound is returned with its own tabs and spaces, and only a line past it gets 256
    // spaces instead. After 255 spaces a tab adds one column and stays; after 256 it would reach
    // 260 and is cut.
    const Case cases[] = {
        {QString(256, u' ') + "x", QString(256, u' ') + "x"},
        {QString(257, u' ') + "x", QString(256, u' ') + "x"},
        {QString(64, u'\t') + "x", QString(64, u'\t') + "x"}, // 256 columns
        {QString(65, u'\t') + "x", QString(256, u' ') + "x"},
        {QString(255, u' ') + "\tx", QString(255, u' ') + "\tx"}, // the tab reaches column 256
        {QString(256, u' ') + "\tx", QString(256, u' ') + "x"},
    };
    for (const Case& each : cases)
        EXPECT_EQ(MarkdownImporter::limitNesting(each.line), each.limited) << each.line.size();
}

// Written back as Markdown and read again, a document's lists keep what lies in their items.
TEST(MarkdownImporterTests, WrittenBackItReadsAsTheSameBlocks) {
    // The first text puts code with a blank line, a quote, an image and a paragraph into one item,
    // then goes back out from a nested one. The second passes from 9 to 10, where the marker grows
    // by a character and whatever lies in the item must be indented one column more. The third
    // goes three lists deep and ends with a table straight after the list.
    const QString cases[] = {
        "1. Build it:\n\n   ```sh\n   make\n\n   make check\n   ```\n\n   > Said once.\n\n"
        "   ![A chart](c.png)\n\n   More of the first item.\n2. Next\n   - nested\n\n"
        "         indented code\n\n     > nested quote\n\n   back in two\n\nAfter the list.",
        "9. nine\n\n   more of nine\n10. ten\n\n    ```\n    x\n    ```\n- [x] done\n\n  under it",
        "# Title\n\n> A quote\n\n- a\n  - b\n    - c\n\n      deep\n\n| h | i |\n| --- | --- |\n| 1 | 2 |",
    };
    // The two readings are compared, not the two texts, since the writer may spell the same blocks
    // differently. This shows only that nothing changes on the way; whether the first reading is
    // right is for the tests above.
    for (const QString& markdown : cases) {
        const std::vector<Block> read = MarkdownImporter::blocks(markdown);
        const QString written = BlockMarkdown::document(read);
        EXPECT_EQ(MarkdownImporter::blocks(written), read) << written.toStdString();
    }
}
