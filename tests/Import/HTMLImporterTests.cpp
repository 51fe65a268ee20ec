/*
 * Feeds HTML strings and one fixture page to HTMLImporter and compares the flat list of blocks
 * that comes back. Many tests are tables of cases whose blocks shapes() reduces to a kind and a
 * text; marks, links, ids and the assets of pictures are compared on the blocks themselves. Other
 * tests call single steps of the import directly: the prose check for preformatted text, the cut
 * of deep markup before parsing and the flattening of the tree after it. The last test enters
 * through MarkdownImporter, since HTML inside Markdown is handed on to the same code.
 */
#include "Import/HTMLImporter.h"
#include "Import/HtmlSelector.h"
#include "Import/ImportTestSupport.h"
#include "Import/MarkdownImporter.h"

#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::ImportTest;

namespace {

// One row of a table: the name goes into the failure message, and expected lists the blocks in
// reading order. The alt text of an image and the cells of a table belong to the Kind, so the text
// beside them is empty.
struct Case {
    const char* name;
    QString html;
    std::vector<Shape> expected;
};

// Uses EXPECT, so a failing row is reported by its name and the rows after it still run. Marks,
// links and ids are not part of a shape and need checks of their own.
void check(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(shapes(HTMLImporter::blocks(c.html)), c.expected) << c.name;
}

// Prose of `sentences` sentences, five words a line, no code symbols, ending in a blank line.
QString proseLines(int sentences) {
    // Each sentence is ten words on two lines with one full stop, so limits on words and sentence
    // ends can be aimed at by count: 25 sentences are 250 words on 50 lines. The extra line break
    // makes the blank line that ends a Markdown paragraph, so callers can append other blocks
    // after it.
    QString text;
    for (int i = 0; i < sentences; ++i)
        text += QStringLiteral("the river runs to sea\nand the tide comes back.\n");
    return text + "\n";
}

// Counts what is not white space. A sentence of proseLines has 17 such characters on its first
// line and 20 on its second, so 25 sentences have 925.
qsizetype visibleCharacters(const QString& text) {
    return std::count_if(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); });
}

} // namespace

TEST(HTMLImporterTests, ArticlePageWithItsMachinery) {
    const std::vector<Block> blocks = HTMLImporter::blocks(ImportTest::fixture("article.html"));
    const std::vector<Shape> expected{
        {Kind::image("Tidewater"), ""},
        {Kind::listItem(0), "News"},
        {Kind::listItem(0), "About"},
        {Kind::heading(1), "Salt marshes & tides"},
        {Kind::paragraph(), QStringLiteral("By A. Reed \u00B7 May 2024")},
        {Kind::paragraph(),
         "Salt marshes store carbon faster than forests, see the notes. They flood twice a day."},
        {Kind::image("A marsh at low tide"), ""},
        {Kind::paragraph(), "The marsh in May."},
        {Kind::heading(2), "What grows there"},
        {Kind::listItem(0, 3), "Cordgrass"},
        {Kind::listItem(0, 4), "Glasswort"},
        {Kind::listItem(1), "Annual"},
        {Kind::quote(), "The tide is the marsh's clock."},
        {Kind::quote(), "It never stops."},
        {Kind::code(QStringLiteral("python")), "depth = tide(t)\nprint(depth)"},
        {Kind::table({{"Day", "High"}, {"Mon", "4.1 m"}, {"Tue", "4.3 m"}}), ""},
        {Kind::separator(), ""},
        {Kind::paragraph(), "Last words."},
        {Kind::heading(3), "Related"},
        {Kind::paragraph(), "More about estuaries."},
        {Kind::paragraph(), QStringLiteral("\u00A9 2024 Tidewater")},
    };
    EXPECT_EQ(shapes(blocks), expected);
    // Stops the test if the count is off, because the checks below index as far as blocks[17]. The
    // ids must run from b1 without gaps, in the order of the list.
    ASSERT_EQ(blocks.size(), expected.size());
    for (size_t i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(blocks[i].id, QStringLiteral("b%1").arg(i + 1));

    EXPECT_EQ(blocks[1].runs, Runs{ImportTest::run("News", Marks::link, QStringLiteral("/news"))});
    // The paragraph splits into seven runs, a new one wherever the marks or the address change.
    // Spaces stay with the text they were written in, so "Salt marshes " keeps its space and the
    // strong run has none; put end to end, the runs give the paragraph's text in the list above.
    EXPECT_EQ(blocks[5].runs,
              (Runs{ImportTest::run("Salt marshes "), ImportTest::run("store carbon", Marks::strong), ImportTest::run(" faster than "),
                    ImportTest::run("forests", Marks::emphasis), ImportTest::run(", see "),
                    ImportTest::run("the notes", Marks::link, QStringLiteral("notes/carbon.html")),
                    ImportTest::run(". They flood twice a day.")}));
    EXPECT_EQ(blocks[17].runs, (Runs{ImportTest::run("Last "), ImportTest::run("words", Marks::code), ImportTest::run(".")}));
    // Sources of pictures are never kept: an imported page reaches no file through them.
    EXPECT_FALSE(blocks[0].asset);
    EXPECT_FALSE(blocks[6].asset);
}

TEST(HTMLImporterTests, RunningTextAndBlocks) {
    // These rows fix where one block ends and the next begins. A br is a space inside a p, but
    // ends the block among the loose text of a division. A span around a paragraph does not hold
    // the text together, so "one two" and "three" are separate, while an a element does, and the p
    // inside it joins the words before it. Removed elements leave no gap behind: the text around
    // the button and the canvas reads "ac".
    check({
        {"br inside a paragraph is a space", "<p>a<br>b</p>", {{Kind::paragraph(), "a b"}}},
        {"br between text in a division splits it",
         "<div>a<br>b</div>",
         {{Kind::paragraph(), "a"}, {Kind::paragraph(), "b"}}},
        {"text runs on into a wrapper",
         "<div>one <span><b>two</b><p>three</p></span></div>",
         {{Kind::paragraph(), "one two"}, {Kind::paragraph(), "three"}}},
        {"a marking element is never a wrapper",
         "<a href=x>see<p>inside</p></a>",
         {{Kind::paragraph(), "see inside"}}},
        {"blockquote paragraphs are quotes; its heading stays a heading",
         "<blockquote><p>one</p><h2>Head</h2>loose</blockquote>",
         {{Kind::quote(), "one"}, {Kind::heading(2), "Head"}, {Kind::quote(), "loose"}}},
        {"rules collapse and vanish at the ends",
         "<hr><p>a</p><hr><hr><p>b</p><hr>",
         {{Kind::paragraph(), "a"}, {Kind::separator(), ""}, {Kind::paragraph(), "b"}}},
        {"page machinery is dropped, boilerplate read",
         "<script>x()</script><nav>Menu</nav><p>Text<button>Buy</button>"
         "<select><option>1</select></p><footer>Foot</footer>",
         {{Kind::paragraph(), "Menu"}, {Kind::paragraph(), "Text"}, {Kind::paragraph(), "Foot"}}},
        {"removed elements inside removed elements",
         "<p>a<button><svg><text>x</text></svg>b</button>c<canvas>d</canvas></p>",
         {{Kind::paragraph(), "ac"}}},
        {"heading with marks and a block inside",
         "<h4>A <div>b</div> c</h4>",
         {{Kind::heading(4), "A b c"}}},
        {"definition lists",
         "<dl><dt>Term</dt><dd>Meaning</dd></dl>",
         {{Kind::paragraph(), "Term"}, {Kind::paragraph(), "Meaning"}}},
        {"head is never read", "<head><title>T</title></head><body></body>", {}},
        {"text only", "just words", {{Kind::paragraph(), "just words"}}},
    });
}

TEST(HTMLImporterTests, InlineMarksAndLinks) {
    struct RunCase {
        const char* name;
        QString html;
        Runs runs;
    };
    // Neighbouring pieces with equal marks and address make one run: s, sup and u add no mark, so
    // three elements with spaces between them give the single run "gone 2 under". Nested marks add
    // up, as link and emphasis do for "on", but a code element gives its text as one run without
    // the marks inside. An address is kept as written, with its dots and its space, and is not
    // resolved.
    const std::vector<RunCase> cases{
        {"strong and emphasis",
         "<p>x <b>y</b> <i>z</i></p>",
         {ImportTest::run("x "), ImportTest::run("y", Marks::strong), ImportTest::run(" "), ImportTest::run("z", Marks::emphasis)}},
        {"code is the element's text, marks inside lost",
         "<p><kbd>Ctrl <b>K</b></kbd></p>",
         {ImportTest::run("Ctrl K", Marks::code)}},
        {"relative link kept as written",
         "<p><a href=\"../a b.html\">go <em>on</em></a></p>",
         {ImportTest::run("go ", Marks::link, QStringLiteral("../a b.html")),
          ImportTest::run("on", Marks::link | Marks::emphasis, QStringLiteral("../a b.html"))}},
        {"link without href has the mark only",
         "<p><a>anchor</a></p>",
         {ImportTest::run("anchor", Marks::link)}},
        {"a link in a link ends the first; an empty href gives no address",
         "<p><a href=\"o\">a<a href=\"\">b</a></a></p>",
         {ImportTest::run("a", Marks::link, QStringLiteral("o")), ImportTest::run("b", Marks::link)}},
        {"other tags leave marks as they are",
         "<p><s>gone</s> <sup>2</sup> <u>under</u></p>",
         {ImportTest::run("gone 2 under")}},
        {"image alt stands among words",
         "<p>see <img alt=\"map\"> here</p>",
         {ImportTest::run("see map here")}},
    };
    for (const RunCase& c : cases) {
        const std::vector<Block> blocks = HTMLImporter::blocks(c.html);
        // ASSERT_EQ leaves the whole test, unlike the check in check(), because the next line
        // needs blocks[0] to exist.
        ASSERT_EQ(blocks.size(), 1u) << c.name;
        EXPECT_EQ(blocks[0].runs, c.runs) << c.name;
    }
}

TEST(HTMLImporterTests, Images) {
    // A paragraph with nothing but pictures and white space gives one block per picture that has
    // an alt text. As soon as words stand beside a picture, its alt becomes part of the text
    // instead.
    check({
        {"image alone", "<p><img alt=\"A\" src=\"/etc/passwd\"></p>", {{Kind::image("A"), ""}}},
        {"images alone, one per block",
         "<p><a href=x><img alt=\"A\"></a> <img alt=\"B\"><img></p>",
         {{Kind::image("A"), ""}, {Kind::image("B"), ""}}},
        {"image without alt leaves nothing", "<p><img src=a.png></p>", {}},
        {"images between text stay text",
         "<div><img alt=\"A\"> words</div>",
         {{Kind::paragraph(), "A words"}}},
    });
    // An address that points straight at a local file leaves the asset unset as well.
    const std::vector<Block> blocks = HTMLImporter::blocks("<img alt=\"A\" src=\"file:///x.png\">");
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_FALSE(blocks[0].asset);
}

// The first text of an item takes the listItem kind and the ordinal; later text of the same item
// becomes a paragraph that carries the item's depth. So paragraph(0) is inside an item and
// paragraph() is outside any list. Code, quotes and images carry the depth in the same way but do
// not use up the item's start: after a leading pre, "after" still becomes listItem(0, 1).
TEST(HTMLImporterTests, Lists) {
    // Numbering begins at the start attribute and goes up by one per item: "3" gives 3 and 4, "-2"
    // gives -2 and -1. A value that is no number, or is as large as 99999999999, falls back to 1.
    // Loose text before the first li becomes an item without an ordinal and is not counted, so the
    // li is still number 1. Depth grows by one for each list around the item, except that a
    // blockquote starts it again at 0.
    check({
        {"start numbers an ordered list",
         "<ol start=\"3\"><li>a</li><li>b</li></ol>",
         {{Kind::listItem(0, 3), "a"}, {Kind::listItem(0, 4), "b"}}},
        {"start that is no number",
         "<ol start=\"x\"><li>a</li></ol>",
         {{Kind::listItem(0, 1), "a"}}},
        {"signed start",
         "<ol start=\"-2\"><li>a</li><li>b</li></ol>",
         {{Kind::listItem(0, -2), "a"}, {Kind::listItem(0, -1), "b"}}},
        {"start too large for an ordinal",
         "<ol start=\"99999999999\"><li>a</li></ol>",
         {{Kind::listItem(0, 1), "a"}}},
        {"unordered items have no ordinal", "<ul><li>a</li></ul>", {{Kind::listItem(0), "a"}}},
        {"text before the first item",
         "<ol>loose <b>text</b><li>a</li></ol>",
         {{Kind::listItem(0), "loose text"}, {Kind::listItem(0, 1), "a"}}},
        {"items wrapped in a division go on counting",
         "<ol><div><li>a</li></div><li>b</li></ol>",
         {{Kind::listItem(0, 1), "a"}, {Kind::listItem(0, 2), "b"}}},
        {"nested list one deeper",
         "<ul><li>outer<ul><li>inner<ol><li>deepest</li></ol></li></ul></li></ul>",
         {{Kind::listItem(0), "outer"},
          {Kind::listItem(1), "inner"},
          {Kind::listItem(2, 1), "deepest"}}},
        {"list directly in a list",
         "<ul><li>a</li><ul><li>b</li></ul></ul>",
         {{Kind::listItem(0), "a"}, {Kind::listItem(1), "b"}}},
        {"later paragraphs of an item keep its depth",
         "<ul><li><p>first</p><p>second</p>tail</li></ul>",
         {{Kind::listItem(0), "first"},
          {Kind::paragraph(0), "second"},
          {Kind::paragraph(0), "tail"}}},
        {"nested item's paragraph, the outer item's after it, then text outside the list",
         "<ol><li>a<ul><li><p>b</p><div>b2</div></li></ul><p>a2</p></li></ol><p>out</p>",
         {{Kind::listItem(0, 1), "a"},
          {Kind::listItem(1), "b"},
          {Kind::paragraph(1), "b2"},
          {Kind::paragraph(0), "a2"},
          {Kind::paragraph(), "out"}}},
        {"quote in an item stays a quote of the item",
         "<ul><li>a<blockquote><p>q</p></blockquote></li></ul>",
         {{Kind::listItem(0), "a"}, {Kind::quote(0), "q"}}},
        {"code, quote and image in an item, then outside the list",
         "<ol><li><p>Build</p><pre><code class=\"language-sh\">make</code></pre>"
         "<blockquote>said</blockquote><img src=\"c.png\" alt=\"chart\"></li></ol>"
         "<blockquote>out</blockquote><pre>x = 1</pre>",
         {{Kind::listItem(0, 1), "Build"},
          {Kind::code("sh", 0), "make"},
          {Kind::quote(0), "said"},
          {Kind::image("chart", 0), ""},
          {Kind::quote(), "out"},
          {Kind::code(), "x = 1"}}},
        {"in a nested item, and an image in its own paragraph",
         "<ul><li>a<ul><li>b<pre>x</pre><p><img alt=\"pic\"></p></li></ul></li></ul>",
         {{Kind::listItem(0), "a"},
          {Kind::listItem(1), "b"},
          {Kind::code(std::nullopt, 1), "x"},
          {Kind::image("pic", 1), ""}}},
        {"an image inside the item's own text stays its words",
         "<ul><li>see <img alt=\"pic\"> here</li></ul>",
         {{Kind::listItem(0), "see pic here"}}},
        {"blank paragraph does not start the item",
         "<ul><li><p> </p><p>text</p></li></ul>",
         {{Kind::listItem(0), "text"}}},
        {"list in a quote in an item starts again at depth 0",
         "<ul><li>a<blockquote><ul><li>b</li></ul></blockquote></li></ul>",
         {{Kind::listItem(0), "a"}, {Kind::listItem(0), "b"}}},
        {"text after a block in an empty item is the item's",
         "<ol><li><pre>code</pre>after</li></ol>",
         {{Kind::code(std::nullopt, 0), "code"}, {Kind::listItem(0, 1), "after"}}},
        {"br in an item is a space", "<ul><li>a<br>b</li></ul>", {{Kind::listItem(0), "a b"}}},
        {"heading in a list",
         "<ul><h3>Group</h3><li>a</li></ul>",
         {{Kind::heading(3), "Group"}, {Kind::listItem(0), "a"}}},
    });
}

TEST(HTMLImporterTests, PreformattedText) {
    const QString prose = proseLines(25); // 250 words, a sentence end every 10
    // Whether a pre is prose or code decides what becomes of its line breaks. Prose is read as
    // Markdown, where the lines of a paragraph join, hence simplified(); code keeps its lines and
    // loses the breaks at its end, hence trimmed(). A code element inside the pre settles the
    // matter, however much the text reads like prose. The language comes from a class that begins
    // with language- or lang-, and another class beside it, such as hl, is passed over.
    check({
        {"language class on the code",
         "<pre><code class=\"hl language-rust\">fn main() {}</code></pre>",
         {{Kind::code(QStringLiteral("rust")), "fn main() {}"}}},
        {"lang- class on the pre",
         "<pre class=\"lang-sh\">ls</pre>",
         {{Kind::code(QStringLiteral("sh")), "ls"}}},
        {"short pre is code without language",
         "<pre>  a\n    b</pre>",
         {{Kind::code(), "  a\n    b"}}},
        {"br and references in raw text",
         "<pre>a &lt;b&gt;<br><span>c</span></pre>",
         {{Kind::code(), "a <b>\nc"}}},
        {"prose in a bare pre reads as Markdown text",
         "<pre>" + prose + "</pre>",
         {{Kind::paragraph(), prose.simplified()}}},
        {"the same prose in code stays code",
         "<pre><code>" + prose + "</code></pre>",
         {{Kind::code(), prose.trimmed()}}},
    });

    // The plain prose is accepted, and each check below spoils one property of it. With 19
    // sentences the shape is the same and only the length differs, so the least number of words
    // lies above 190 and no higher than 250.
    EXPECT_TRUE(HTMLImporter::isPreformattedProse(prose));
    EXPECT_FALSE(HTMLImporter::isPreformattedProse(proseLines(19))); // 190 words
    // Code symbols must stay under 4 % of the visible characters.
    const qsizetype characters = visibleCharacters(prose);
    // The added signs are visible characters too, so they count on both sides: n >= 0.04 * (c + n)
    // comes to n >= c / 24, and adding 23 rounds the division up. With c = 925 this gives 39
    // signs, 39 of 964 or 4.05 %, which is refused; 38 of 963 is 3.95 % and passes.
    const qsizetype tooMany = (characters + 23) / 24; // tooMany >= 0.04 * (characters + tooMany)
    EXPECT_FALSE(HTMLImporter::isPreformattedProse(prose + QString(tooMany, u'=')));
    EXPECT_TRUE(HTMLImporter::isPreformattedProse(prose + QString(tooMany - 1, u'=')));
    // Too few sentence ends: 250 words and four ends.
    QString runOn = proseLines(25);
    // Takes the full stop out of all 25 sentences, so that the four ends added below are the only
    // ones among 254 words.
    runOn.replace(QStringLiteral("back."), QStringLiteral("back"));
    EXPECT_FALSE(HTMLImporter::isPreformattedProse(runOn + "end. end. end. end."));
    // Lines of few words are code-like even with sentences.
    QString shortLines = proseLines(25);
    // Turns each sentence of two five-word lines into lines of three, two and five words, about
    // 3.3 words a line. It also has three full stops per ten words instead of one, so the refusal
    // cannot come from too few sentence ends.
    shortLines.replace(QStringLiteral("runs to sea"), QStringLiteral("runs.\nto sea."));
    EXPECT_FALSE(HTMLImporter::isPreformattedProse(shortLines));
}

TEST(HTMLImporterTests, PreformattedProseWithMarkdownShapes) {
    // Shows that the text of the pre really passes through the Markdown reader and is not just
    // joined into a paragraph: the # line becomes a heading and the - line a list item. The ids
    // run through the whole result, so the last block is b3.
    const QString html =
        "<pre># Field notes\n\n" + proseLines(25) + "\n- one item here now\n</pre>";
    const std::vector<Block> blocks = HTMLImporter::blocks(html);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].kind, Kind::heading(1));
    EXPECT_EQ(blocks[1].kind, Kind::paragraph());
    EXPECT_EQ(blocks[2].kind, Kind::listItem(0));
    EXPECT_EQ(blocks[2].id, "b3");
}

TEST(HTMLImporterTests, PreformattedProseNestedThroughMarkdownStopsTurning) {
    // Prose in a pre holding, as escaped HTML, another pre of prose, twelve levels down: each
    // level goes through Markdown and back; after eight turns the rest stays one code block.
    auto escaped = [](QString text) { return text.replace("&", "&amp;").replace("<", "&lt;"); };
    QString text = proseLines(25);
    // Builds from the inside out: each turn escapes what there is so far and puts it in a pre
    // behind 25 fresh sentences. After twelve turns there are 13 stretches of prose, and the
    // innermost has been escaped twelve times, or thirteen with the outermost pre below.
    for (int level = 0; level < 12; ++level)
        text = proseLines(25) + "<pre>" + escaped(text) + "</pre>\n\n";
    const std::vector<Block> blocks = HTMLImporter::blocks("<pre>" + escaped(text) + "</pre>");
    ASSERT_FALSE(blocks.empty());
    const auto paragraphs = std::count_if(blocks.begin(), blocks.end(), [](const Block& block) {
        return block.kind.is(Kind::Case::paragraph);
    });
    // The eight outer stretches give a paragraph each. The ninth pre, with the other five
    // stretches in it, stays one code block, so there are 8 + 1 = 9 blocks. Without a bound, the
    // depth of the input would set how often the two importers call each other.
    EXPECT_EQ(paragraphs, 8);
    EXPECT_EQ(blocks.back().kind, Kind::code());
    EXPECT_EQ(blocks.size(), 9u);
}

TEST(HTMLImporterTests, Tables) {
    // In these rows a table counts as data when a row has two cells, no cell holds a paragraph or
    // another table, and the role is not presentation, whatever its letter case. Otherwise the
    // cells are read one after another like divisions, so a br splits "b" and "c" into two
    // paragraphs, while in a data cell it is the space in "d e". Rows of blank cells vanish, but
    // an empty cell beside a filled one stays, as in {"x", ""}, and keeps the columns in place.
    check({
        {"two by two is a data table",
         "<table><tr><td>a</td><td>b</td></tr><tr><th>c</th><td><i>d</i> <br>e</td></tr></table>",
         {{Kind::table({{"a", "b"}, {"c", "d e"}}), ""}}},
        {"caption and stray text are not read",
         "<table><caption>Cap</caption><tr><td>a</td><td>b</td></tr></table>",
         {{Kind::table({{"a", "b"}}), ""}}},
        {"rows of single cells are laid out",
         "<table><tr><td>one</td></tr><tr><td>two</td></tr></table>",
         {{Kind::paragraph(), "one"}, {Kind::paragraph(), "two"}}},
        {"a paragraph in a cell lays the table out",
         "<table><tr><td><p>a</p></td><td>b<br>c</td></tr></table>",
         {{Kind::paragraph(), "a"}, {Kind::paragraph(), "b"}, {Kind::paragraph(), "c"}}},
        {"presentation role",
         "<table role=\"Presentation\"><tr><td>a</td><td>b</td></tr></table>",
         {{Kind::paragraph(), "a"}, {Kind::paragraph(), "b"}}},
        {"layout table in a quote keeps the quote",
         "<blockquote><table role=none><tr><td>a</td></tr></table></blockquote>",
         {{Kind::quote(), "a"}}},
        {"empty rows dropped, empty table gives nothing",
         "<table><tr><td> </td><td></td></tr></table>"
         "<table><tr><td></td><td> </td></tr><tr><td>x</td><td></td></tr></table>",
         {{Kind::table({{"x", ""}}), ""}}},
        {"nested table rows are not the outer table's",
         "<table><tr><td>a</td><td><table><tr><td>n1</td><td>n2</td></tr></table></td></tr>"
         "</table>",
         {{Kind::paragraph(), "a"}, {Kind::table({{"n1", "n2"}}), ""}}},
    });
}

TEST(HTMLImporterTests, DeepNestingIsFlattened) {
    // A paragraph under 300 divisions: read whole, as its text, without deep recursion.
    QString html;
    // The paragraph and the list end up at level 301 below the body, past the limit of 256, so
    // their structure goes and one text remains. The line break between them is the white space
    // that keeps "text" and "item" apart.
    for (int i = 0; i < 300; ++i)
        html += "<div>";
    html += "<p>deep <b>text</b></p>\n<ul><li>item</li></ul>";
    for (int i = 0; i < 300; ++i)
        html += "</div>";
    html += "<p>after</p>";
    EXPECT_EQ(
        shapes(HTMLImporter::blocks(html)),
        (std::vector<Shape>{{Kind::paragraph(), "deep text item"}, {Kind::paragraph(), "after"}}));

    // Flattening stops exactly at the 256th level below the root.
    auto nested = [](int levels) {
        QString text = "<body>";
        for (int i = 0; i < levels; ++i)
            text += "<b>";
        return text + "<i>x</i>";
    };
    for (int levels : {254, 255, 256}) {
        // Parsing and flattening are called one by one here, so the tree itself can be searched
        // afterwards: if the i can still be selected, the flattening did not reach it.
        HtmlTree tree = HTMLImporter::parse(nested(levels));
        HTMLImporter::flattenDeepNesting(*tree.body());
        const bool italicKept = !selectAll(*tree.body(), "i").empty();
        EXPECT_EQ(italicKept, levels <= 255) << levels;
    }
}

TEST(HTMLImporterTests, VeryDeepMarkupIsCutBeforeParsing) {
    // limitNesting works on the raw markup and returns a string only when it had to cut something.
    // An empty result therefore means that the input can be parsed as it is, not that it failed.
    const std::string normal = ImportTest::fixture("article.html").toStdString();
    EXPECT_FALSE(HTMLImporter::limitNesting(normal, 320));
    // Ends that the parser implies do not add depth.
    std::string unclosed = "<ul>";
    for (int i = 0; i < 2000; ++i)
        unclosed += "<li><a href=x><p>item";
    unclosed += "<table><tr><td>a<td>b<tr><td>c<td>d</table><dl><dt>t<dd>d<dt>t</dl><h1><h2>x";
    EXPECT_FALSE(HTMLImporter::limitNesting(unclosed, 320));

    // With a limit of 2 the inner div is one level too deep: its tags go and its text stays. The >
    // in the quoted title must not be taken for the end of the tag, or the rest of the attribute
    // would land in the text.
    EXPECT_EQ(HTMLImporter::limitNesting("<div><span>a<div title='>'>b</div></span></div>", 2),
              "<div><span>ab</span></div>");
    // Three things stand at the third level here. The script goes with its content, and the < in
    // its code must not open a tag. The title loses only its tags, and since its text was raw, the
    // < has to be written as &lt; once it stands in the p. The comment is no element, so it is
    // copied as it is and the div named in it adds no depth.
    EXPECT_EQ(HTMLImporter::limitNesting("<div><p>a<script>if (a<b) x()</script>"
                                         "<title>1 < 2</title><!-- <div> --></p></div>",
                                         2),
              "<div><p>a1 &lt; 2<!-- <div> --></p></div>");
    // Elements that close themselves inside the svg, and elements that cannot hold anything, such
    // as br and img, add no lasting depth, so any row of siblings stays within the limit.
    EXPECT_FALSE(HTMLImporter::limitNesting("<svg><g/><g/><g/></svg><br><br><img>", 2));
    // Deep elements the walk would remove go with their content.
    EXPECT_EQ(HTMLImporter::limitNesting("<div><p>a<svg><text>x</text><img></svg>b"
                                         "<button>c<i>d</i></button><iframe>e</iframe></p></div>",
                                         2),
              "<div><p>ab</p></div>");

    // 100,000 levels: cut to a depth the parser goes through quickly, all the text kept.
    const int depth = 100000;
    QString deep;
    for (int i = 0; i < depth; ++i)
        deep += i % 2 ? "<span>" : "<div>";
    deep += "core";
    // The condition compares before it counts down, so i runs from 99,999 to 0 in the body and the
    // end tags mirror the start tags: odd levels are spans, even ones divisions.
    for (int i = depth; i-- > 0;)
        deep += i % 2 ? "</span>" : "</div>";
    deep += "<p>after</p>";
    // That "after" is a paragraph of its own shows that start and end tags were dropped in step;
    // otherwise it could end up inside the deep part.
    EXPECT_EQ(shapes(HTMLImporter::blocks(deep)),
              (std::vector<Shape>{{Kind::paragraph(), "core"}, {Kind::paragraph(), "after"}}));
}

TEST(HTMLImporterTests, MarkdownHtmlBlocksGoThroughTheImporter) {
    // No blank line stands inside the division, because a blank line would end the HTML block in
    // Markdown. The two blocks from the HTML are numbered along with the rest of the document,
    // which makes the closing paragraph b4.
    const std::vector<Block> blocks = MarkdownImporter::blocks(
        "# Title\n\n<div>\n<p>para <b>bold</b></p>\n<ol><li>one</li></ol>\n</div>\n\ntail\n");
    EXPECT_EQ(shapes(blocks), (std::vector<Shape>{{Kind::heading(1), "Title"},
                                                  {Kind::paragraph(), "para bold"},
                                                  {Kind::listItem(0, 1), "one"},
                                                  {Kind::paragraph(), "tail"}}));
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[1].runs, (Runs{ImportTest::run("para "), ImportTest::run("bold", Marks::strong)}));
    EXPECT_EQ(blocks[3].id, "b4");
    // An html-figure fence that draws nothing is read as HTML.
    EXPECT_EQ(shapes(MarkdownImporter::blocks("```html-figure\n<p>Just text</p>\n```")),
              (std::vector<Shape>{{Kind::paragraph(), "Just text"}}));
}
