/*
 * Pins the Markdown that BlockMarkdown writes at three levels: one block through text, a list of
 * runs through inline_, and a sequence of blocks through document. Most cases sit in local tables
 * walked by a single loop, which streams the case name so a failure tells which row broke. The
 * helpers build blocks without an asset or table detail, and tests that need one assign it
 * afterwards. Expected strings are exact down to blank lines and trailing spaces.
 */
#include "Model/BlockMarkdown.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

Run plain(QString text) {
    return Run{std::move(text), Marks(), std::nullopt};
}
// Marks and URL are independent here, so a test can build mismatched runs: a link mark with no
// URL, or a URL with no link mark.
Run marked(QString text, Marks marks, std::optional<QString> url = std::nullopt) {
    return Run{std::move(text), marks, std::move(url)};
}

// The checked argument has three states: unset writes no task box, false writes "[ ]" and true
// writes "[x]".
Block markdownBlock(Block::Kind kind, std::vector<Run> runs = {}, std::optional<bool> checked = {}) {
    return Block{"b1", std::move(kind), std::move(runs), checked, std::nullopt, std::nullopt};
}

struct Case {
    const char* name;
    Block block;
    QString markdown;
};

} // namespace

TEST(BlockMarkdown, WritesEachKindOfBlock) {
    using Kind = Block::Kind;
    Block pictured = markdownBlock(Kind::image("A cat"));
    // Only the source reaches the expected Markdown; the file name and the 10 by 20 size leave no
    // trace.
    pictured.asset = ImageAsset{"https://example.org/cat.png", "b1.png", 10, 20};
    // Heading levels are clamped to 1 through 6, so 9 gives six # signs and 0 gives one. Code
    // takes its text raw: the strong mark, the underscore and the brackets of "let a_b = [1]" add
    // nothing inside the fence. A list item of depth 2 gets no indent because text sees one block
    // alone; nesting is the work of document.
    const Case cases[] = {
        {"paragraph", markdownBlock(Kind::paragraph(), {plain("Plain # > - + ! | 1. text")}),
         "Plain # > - + ! | 1. text"},
        {"heading 2", markdownBlock(Kind::heading(2), {plain("Title")}), "## Title"},
        {"heading 9 clamps to 6", markdownBlock(Kind::heading(9), {plain("Deep")}), "###### Deep"},
        {"heading 0 clamps to 1", markdownBlock(Kind::heading(0), {plain("Top")}), "# Top"},
        {"quote", markdownBlock(Kind::quote(), {plain("Said so")}), "> Said so"},
        {"bullet", markdownBlock(Kind::listItem(0), {plain("Milk")}), "- Milk"},
        {"open numbered task", markdownBlock(Kind::listItem(0, 3), {plain("Buy milk")}, false),
         "3. [ ] Buy milk"},
        {"ticked bullet task", markdownBlock(Kind::listItem(0), {plain("Done")}, true), "- [x] Done"},
        {"depth is not written", markdownBlock(Kind::listItem(2, 1), {plain("Nested")}), "1. Nested"},
        {"code with language", markdownBlock(Kind::code("swift"), {marked("let a_b = [1]", Marks::strong)}),
         "```swift\nlet a_b = [1]\n```"},
        {"code without language", markdownBlock(Kind::code(), {plain("x")}), "```\nx\n```"},
        {"html embed is raw", markdownBlock(Kind::embed(Block::Embed::html), {plain("<b>*</b>")}),
         "<b>*</b>"},
        {"math embed", markdownBlock(Kind::embed(Block::Embed::math), {plain("x^2")}), "```math\nx^2\n```"},
        {"mermaid embed", markdownBlock(Kind::embed(Block::Embed::mermaid), {plain("graph TD")}),
         "```mermaid\ngraph TD\n```"},
        {"image with asset", pictured, "![A cat](https://example.org/cat.png)"},
        {"image without asset, alt not escaped", markdownBlock(Kind::image("a_b")), "![a_b]()"},
        {"separator", markdownBlock(Kind::separator()), "---"},
        {"table without rows", markdownBlock(Kind::table({})), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BlockMarkdown::text(c.block), c.markdown) << c.name;
}

// Spaces at the ends move outside the marks, since Markdown does not read "* see note *" as
// emphasis. Code is the exception and keeps its spaces inside the backticks. Marks nest in a fixed
// order from the inside out: code, then strong and emphasis, then strike, then link.
TEST(BlockMarkdown, WritesRunsWithMarksAroundTheirCore) {
    const Marks em = Marks::emphasis, strong = Marks::strong, code = Marks::code;
    const struct {
        const char* name;
        // The qualified name is needed inside a TEST body: it is a member of a class derived from
        // testing::Test, whose own Run method would be found first.
        lumera::Run run;
        QString markdown;
    } cases[] = {
        {"escaping set", plain("a_b *c* [d] `e` ~f~ \\ # >"),
         "a\\_b \\*c\\* \\[d\\] \\`e\\` \\~f\\~ \\\\ # >"},
        {"strong and emphasis", marked("bold ", {em, strong}), "***bold*** "},
        {"spaces stay outside", marked(" see note ", em), " *see note* "},
        {"only spaces", marked("   ", strong), "   "},
        {"empty", marked("", strong), ""},
        {"code is not escaped", marked("a_b", code), "`a_b`"},
        {"code inside strong", marked("x", {code, strong}), "**`x`**"},
        {"code keeps its spaces inside", marked(" x ", code), "` x `"},
        {"strike", marked("gone", Marks::strike), "~~gone~~"},
        {"link", marked("site", Marks::link, "https://a.org/x_y"), "[site](https://a.org/x_y)"},
        {"link wraps every mark", marked("site", {Marks::link, strong, Marks::strike}, "u"),
         "[~~**site**~~](u)"},
        {"link mark without url", marked("site", {Marks::link, em}), "*site*"},
        {"url without link mark", marked("site", Marks(), "u"), "site"},
        {"tab is not a space", marked("\tx", em), "*\tx*"},
        {"unnamed bits are ignored", marked("x", Marks(32)), "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BlockMarkdown::inline_({c.run}), c.markdown) << c.name;
    // Runs are written one by one and joined, so the spaces between words come from the unmarked
    // neighbours.
    EXPECT_EQ(BlockMarkdown::inline_({plain("a "), marked("b", em), plain(" c")}), "a *b* c");
}

TEST(BlockMarkdown, WritesTablesWithAlignmentsAndStyledCells) {
    Block table = markdownBlock(Block::Kind::table(
        {{"Name", "Size", "Note"}, {"a|b", "2", "plain_text"}, {"styled", "3"}}));
    // A cell's runs are used when their joined text equals the plain cell: "style" and "d" spell
    // "styled", giving "**style**d". The run "3x" does not match "3", so the plain "3" is written.
    // Two alignments serve three columns, the third counting as unset, and the short last row is
    // not padded.
    table.table = TableDetail{{{{plain("Name")}, {plain("Size")}, {plain("Note")}},
                               {{plain("a|b")}, {plain("2")}, {plain("plain_text")}},
                               {{marked("style", Marks::strong), plain("d")}, {plain("3x")}}},
                              {std::nullopt, TableDetail::Alignment::center}};
    EXPECT_EQ(BlockMarkdown::text(table), "| Name | Size | Note |\n"
                                          "| --- | :---: | --- |\n"
                                          "| a\\|b | 2 | plain\\_text |\n"
                                          "| **style**d | 3 |");
}

TEST(BlockMarkdown, TableCellsFallBackToPlainTextWhenTheDetailNoLongerSpellsThem) {
    Block table = markdownBlock(Block::Kind::table({{"H_1", "H2"}, {"x*y", "z"}}));
    // The detail's runs spell other texts: the plain texts are written, unescaped.
    table.table = TableDetail{
        {{{marked("H_1!", Marks::strong)}}, {{plain("x*y")}}},
        {TableDetail::Alignment::leading, std::nullopt, TableDetail::Alignment::trailing}};
    EXPECT_EQ(BlockMarkdown::text(table), "| H_1 | H2 |\n| :--- | --- |\n| x\\*y | z |");

    // Alignments apply even with no cells in the detail, while "x*y" now comes from the plain rows
    // and loses its backslash.
    table.table->alignments = {TableDetail::Alignment::trailing};
    table.table->cells = {};
    EXPECT_EQ(BlockMarkdown::text(table), "| H_1 | H2 |\n| ---: | --- |\n| x*y | z |");

    table.table.reset();
    EXPECT_EQ(BlockMarkdown::text(table), "| H_1 | H2 |\n| --- | --- |\n| x*y | z |");
}

TEST(BlockMarkdown, ARunOfBlocksNestsItemsAndIndentsWhatLiesInThem) {
    using Kind = Block::Kind;
    struct Written {
        const char* name;
        std::vector<Block> blocks;
        QString markdown;
    };
    // Indentation equals the width of the open item's marker: three columns for "9. ", four for
    // "10. ", and two for "- [x] ", where the task box does not count. Depths add up, so the
    // picture inside "1. b" under "- a" stands at 2 + 3 = 5 columns.
    const Written cases[] = {
        {"blocks outside lists are written one after another",
         {markdownBlock(Kind::heading(1), {plain("T")}), markdownBlock(Kind::paragraph(), {plain("a")}),
          markdownBlock(Kind::code(), {plain("x")})},
         "# T\n\na\n\n```\nx\n```"},
        {"a numbered item's code and quote stand under its text, blank lines left empty",
         {markdownBlock(Kind::listItem(0, 9), {plain("Nine")}),
          markdownBlock(Kind::code("sh", 0), {plain("make\n\nmake check")}),
          markdownBlock(Kind::quote(0), {plain("said")}),
          markdownBlock(Kind::listItem(0, 10), {plain("Ten")}),
          markdownBlock(Kind::paragraph(0), {plain("more")})},
         "9. Nine\n\n   ```sh\n   make\n\n   make check\n   ```\n\n   > said\n\n10. Ten\n\n    more"},
        {"a nested item under the outer item's text, then the outer item again",
         {markdownBlock(Kind::listItem(0), {plain("a")}, true),
          markdownBlock(Kind::listItem(1, 1), {plain("b")}),
          markdownBlock(Kind::image("pic", 1)),
          markdownBlock(Kind::paragraph(0), {plain("a2")})},
         "- [x] a\n\n  1. b\n\n     ![pic]()\n\n  a2"},
        {"a depth with no item open, or after a table ended the list, is not indented",
         {markdownBlock(Kind::paragraph(0), {plain("lone")}),
          markdownBlock(Kind::listItem(2), {plain("deep")}),
          markdownBlock(Kind::table({{"h"}})),
          markdownBlock(Kind::quote(0), {plain("q")})},
         "lone\n\n- deep\n\n| h |\n| --- |\n\n> q"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BlockMarkdown::document(c.blocks), c.markdown) << c.name;
}
