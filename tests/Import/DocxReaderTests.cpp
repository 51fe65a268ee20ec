/*
 * Feeds small WordprocessingML bodies to DOCXImporter and compares the blocks, runs, title or
 * error that come back. In most tests a body string goes through withSides(), which adds the
 * shared styles, numbering, link and notes, then through memory() into a container that
 * DOCXImporter::read turns into blocks. kinds() and texts() then reduce the blocks to plain
 * vectors, so that one comparison checks count, order and content together. Tests about part
 * lookup, the core title or broken packages put together their own Parts. The expected values lean
 * on the ids and names in commonStyles and commonNumbering, so a change to either can shift
 * results in several tests.
 */
#include "Import/DocxImporter.h"
#include "Import/DocxTestSupport.h"
#include "Import/ImportError.h"

#include <gtest/gtest.h>

namespace lumera {
namespace {

using namespace test;
using Kind = Block::Kind;

// Several styles have an id that differs from their name, which matters when reading the
// expectations: Subtitle is named "Fancy" and is only based on Title, and Code is named "Code
// Block". ListPara carries numId 1 itself, so a paragraph in that style is numbered without any
// numPr of its own. Normal is the default paragraph style, with size 24. This initializer runs at
// start-up and reads wordNamespaces, which is a constant pointer to a literal and so is already
// set by then.
const std::string commonStyles = stylesXml(
    R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:rPr><w:sz w:val="24"/></w:rPr></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:basedOn w:val="Normal"/><w:pPr><w:outlineLvl w:val="0"/></w:pPr><w:rPr><w:b/></w:rPr></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="Title"><w:name w:val="Title"/></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="Subtitle"><w:name w:val="Fancy"/><w:basedOn w:val="Title"/></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="Quote"><w:name w:val="Quote"/></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="Code"><w:name w:val="Code Block"/></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="BoldBody"><w:name w:val="Strong Body"/><w:rPr><w:b/></w:rPr></w:style>)"
    R"(<w:style w:type="character" w:styleId="Emph"><w:name w:val="Emph"/><w:rPr><w:i/></w:rPr></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="ListCont"><w:name w:val="List Continue 2"/></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="ListPara"><w:name w:val="List Paragraph"/><w:pPr><w:numPr><w:numId w:val="1"/></w:numPr></w:pPr></w:style>)");

// numId 1 leads to a list that is decimal at level 0, lettered at level 1 and bulleted at level 2;
// numId 2 leads to one with a bullet at level 0 and nothing deeper. Tests use id 77 for a list
// that is not defined, so keep that id free.
const std::string commonNumbering = numberingXml(
    R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:numFmt w:val="decimal"/></w:lvl>)"
    R"(<w:lvl w:ilvl="1"><w:numFmt w:val="lowerLetter"/></w:lvl><w:lvl w:ilvl="2"><w:numFmt w:val="bullet"/></w:lvl></w:abstractNum>)"
    R"(<w:abstractNum w:abstractNumId="1"><w:lvl w:ilvl="0"><w:numFmt w:val="bullet"/></w:lvl></w:abstractNum>)"
    R"(<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num><w:num w:numId="2"><w:abstractNumId w:val="1"/></w:num>)");

// The relationships part lists just the external link rId9. Styles, numbering and notes have no
// relationship here, yet the expected results depend on them, so they have to be found by their
// place beside the main part. Each notes part defines id 1 besides its separator, which leaves
// footnote id 8 free to stand for a reference that leads nowhere.
Parts withSides(const std::string& body) {
    return package(
        body,
        {{"word/styles.xml", commonStyles},
         {"word/numbering.xml", commonNumbering},
         {"word/_rels/document.xml.rels",
          relsXml(
              R"(<Relationship Id="rId9" Type="t" Target="https://example.test/page" TargetMode="External"/>)")},
         {"word/footnotes.xml",
          notesXml(
              "footnote",
              R"(<w:footnote w:id="1"><w:p><w:r><w:t>Foot text.</w:t></w:r></w:p></w:footnote>)")},
         {"word/endnotes.xml",
          notesXml(
              "endnote",
              R"(<w:endnote w:id="1"><w:p><w:r><w:t>End text.</w:t></w:r></w:p></w:endnote>)")}});
}

// The container is a temporary that is gone once this returns, and the tests go on using the
// result, so a Read has to stand on its own. Each call starts from a fresh package, which is why
// list numbers begin again at 1 in every case.
DOCXImporter::Read read(const std::string& body) {
    return DOCXImporter::read(memory(withSides(body)), "test.docx");
}

// Kind holds the level, number, table cells or image description as well as the sort of block, so
// comparing kinds also checks those values.
std::vector<Kind> kinds(const std::vector<Block>& blocks) {
    std::vector<Kind> out;
    for (const Block& block : blocks)
        out.push_back(block.kind);
    return out;
}

// Tables and images give an empty string here, so the expected lists need a "" in their place to
// stay in step with the kinds.
std::vector<QString> texts(const std::vector<Block>& blocks) {
    std::vector<QString> out;
    for (const Block& block : blocks)
        out.push_back(block.text());
    return out;
}

// The level is written out unchecked, so a test can ask for one outside the usual range: -1 is
// expected to read as level 0, and 12 as level 8.
std::string numbered(const std::string& text, const std::string& id, int level) {
    return para(text, R"(<w:numPr><w:ilvl w:val=")" + std::to_string(level) +
                          R"("/><w:numId w:val=")" + id + R"("/></w:numPr>)");
}

// Each case is one body; the blocks' kinds and texts are compared.
TEST(DocxReaderTests, ParagraphClassification) {
    // kinds and texts describe the same blocks and must have one entry each per block. A footnote
    // reference with no matching note adds no entry, and neither does a picture without a
    // description.
    struct Case {
        const char* name;
        std::string body;
        std::vector<Kind> kinds;
        std::vector<QString> texts;
    };
    // Typed markers are cut from the text: "12) x" becomes item 12 with the text "x", while "1234.
    // x" has too many digits and stays whole. A numId of 0 cancels numbering set on the paragraph
    // but not the style's, so ListPara still gives item 1. Superscripts go three ways in one case:
    // "2" after "10" is written "^2", the lone letter "a" after a word is dropped like a note
    // mark, and "abcd" is kept as plain text, giving "E = 10^2 word fourabcd".
    const std::vector<Case> cases{
        {"heading style",
         para("Intro", styled("Heading1")) + para("Body."),
         {Kind::heading(1), Kind::paragraph()},
         {"Intro", "Body."}},
        {"outline level 0 without style",
         para("Top", "<w:outlineLvl w:val=\"0\"/>"),
         {Kind::heading(1)},
         {"Top"}},
        {"outline level 9 is body text",
         para("Plain", "<w:outlineLvl w:val=\"9\"/>"),
         {Kind::paragraph()},
         {"Plain"}},
        {"quote style", para("Said", styled("Quote")), {Kind::quote()}, {"Said"}},
        {"typed bullet",
         "<w:p>" + wordRun("•") + "<w:r><w:tab/></w:r>" + wordRun("word") + "</w:p>",
         {Kind::listItem(0)},
         {"word"}},
        {"hyphen and space stays prose", para("- word"), {Kind::paragraph()}, {"- word"}},
        {"typed number", para("12) x"), {Kind::listItem(0, 12)}, {"x"}},
        {"four digits stay prose", para("1234. x"), {Kind::paragraph()}, {"1234. x"}},
        {"bulleted numbering", numbered("dot", "2", 0), {Kind::listItem(0)}, {"dot"}},
        {"numId 0 with style numbering",
         para("styled", styled("ListPara") + R"(<w:numPr><w:numId w:val="0"/></w:numPr>)"),
         {Kind::listItem(0, 1)},
         {"styled"}},
        {"numId 0 without style numbering",
         para("plain", R"(<w:numPr><w:numId w:val="0"/></w:numPr>)"),
         {Kind::paragraph()},
         {"plain"}},
        {"undefined numbering id", numbered("what", "77", 1), {Kind::listItem(1)}, {"what"}},
        {"negative list level", numbered("neg", "1", -1), {Kind::listItem(0, 1)}, {"neg"}},
        {"deep list level", numbered("deep", "77", 12), {Kind::listItem(8)}, {"deep"}},
        {"page break in a paragraph",
         "<w:p>" + wordRun("a") + R"(<w:r><w:br w:type="page"/></w:r>)" + wordRun("b") + "</w:p>",
         {Kind::paragraph()},
         {"a b"}},
        {"one-cell table",
         "<w:tbl><w:tr><w:tc><w:p>" + wordRun("only") + "</w:p></w:tc></w:tr></w:tbl>",
         {Kind::paragraph()},
         {"only"}},
        {"field instruction hidden, result shown",
         "<w:p>" + wordRun("See ") + R"(<w:r><w:fldChar w:fldCharType="begin"/></w:r>)" +
             wordRun(" HYPERLINK \"https://x.test\" ") +
             R"(<w:r><w:instrText> HYPERLINK </w:instrText></w:r><w:r><w:fldChar w:fldCharType="separate"/></w:r>)" +
             wordRun("the site") + R"(<w:r><w:fldChar w:fldCharType="end"/></w:r>)" + wordRun(".") +
             "</w:p>",
         {Kind::paragraph()},
         {"See the site."}},
        {"insertions read, deletions not",
         "<w:p>" + wordRun("kept ") + "<w:ins w:id=\"1\">" + wordRun("added") + "</w:ins>" +
             "<w:del w:id=\"2\"><w:r><w:delText>gone</w:delText></w:r></w:del></w:p>",
         {Kind::paragraph()},
         {"kept added"}},
        {"superscripts",
         "<w:p>" + wordRun("E = 10") + wordRun("2", "<w:vertAlign w:val=\"superscript\"/>") + wordRun(" word") +
             wordRun("a", "<w:vertAlign w:val=\"superscript\"/>") + wordRun(" four") +
             wordRun("abcd", "<w:vertAlign w:val=\"superscript\"/>") + "</w:p>",
         {Kind::paragraph()},
         {"E = 10^2 word fourabcd"}},
        {"footnote and endnote",
         "<w:p>" + wordRun("Cited") +
             R"(<w:r><w:footnoteReference w:id="1"/></w:r><w:r><w:endnoteReference w:id="1"/></w:r><w:r><w:footnoteReference w:id="8"/></w:r></w:p>)",
         {Kind::paragraph(), Kind::quote(), Kind::quote()},
         {"Cited", "Note: Foot text.", "Note: End text."}},
        {"image description after the paragraph",
         "<w:p>" + wordRun("Look") +
             R"(<w:r><w:drawing><wp:inline><wp:docPr id="1" name="Picture 1" descr="A red kite"/></wp:inline></w:drawing></w:r>)"
             R"(<w:r><w:drawing><wp:inline><wp:docPr id="2" name="Picture 2"/></wp:inline></w:drawing></w:r></w:p>)",
         {Kind::paragraph(), Kind::image("A red kite")},
         {"Look", ""}},
        {"content control and smart tag wrappers",
         "<w:sdt><w:sdtPr/><w:sdtContent>" + para("in control") +
             "</w:sdtContent></w:sdt><w:customXml>" + para("in custom") + "</w:customXml>",
         {Kind::paragraph(), Kind::paragraph()},
         {"in control", "in custom"}},
    };
    for (const Case& c : cases) {
        const auto result = read(c.body);
        // EXPECT lets the loop go on after a mismatch, and the case name tells which row failed.
        EXPECT_EQ(kinds(result.blocks), c.kinds) << c.name;
        EXPECT_EQ(texts(result.blocks), c.texts) << c.name;
    }
}

TEST(DocxReaderTests, NumberedListsCountAcrossParagraphsAndRestartDeeperLevels) {
    const auto result =
        read(numbered("a", "1", 0) + para("between") + numbered("b", "1", 0) +
             numbered("b1", "1", 1) + numbered("b2", "1", 1) + numbered("c", "1", 0) +
             numbered("c1", "1", 1) + numbered("dot", "1", 2));
    // The plain paragraph does not reset the count, so "b" is 2. Level 1 counts 1 and 2 under "b",
    // then "c" takes 3 at level 0 and restarts level 1, so "c1" is 1 again. "dot" sits at level 2,
    // whose format is a bullet, and so has a level but no number.
    std::vector<Kind> expected{Kind::listItem(0, 1), Kind::paragraph(),    Kind::listItem(0, 2),
                               Kind::listItem(1, 1), Kind::listItem(1, 2), Kind::listItem(0, 3),
                               Kind::listItem(1, 1), Kind::listItem(2)};
    EXPECT_EQ(kinds(result.blocks), expected);
}

TEST(DocxReaderTests, IndentedParagraphsUnderAnItemGoOnWithIt) {
    // A hanging indent of 0 is spelled out here, while the next test leaves it out; both forms
    // must count as indented.
    const std::string indented = R"(<w:ind w:left="720" w:hanging="0"/>)";
    const std::string heading = R"(<w:pStyle w:val="Heading1"/>)";
    struct Case {
        const char* name;
        std::string body;
        std::vector<Kind> expected;
    };
    // Kind::paragraph(0) is a paragraph that belongs to an item at level 0, and Kind::paragraph()
    // is one that stands alone. An indent on its own is not enough: an item must come before it,
    // with no heading or unindented paragraph between them. The ListCont style counts as a
    // continuation without an indent, going by its name "List Continue 2". Text that belongs to an
    // item also leaves the count alone, so "b" still gets 2.
    const std::vector<Case> cases{
        {"indented paragraphs between two numbered items",
         numbered("a", "1", 0) + para("more", indented) + para("still", indented) +
             numbered("b", "1", 0),
         {Kind::listItem(0, 1), Kind::paragraph(0), Kind::paragraph(0), Kind::listItem(0, 2)}},
        {"under a nested item, by the start side's indent",
         numbered("a", "1", 0) + numbered("a1", "1", 1) +
             para("more", R"(<w:ind w:start="1440"/>)"),
         {Kind::listItem(0, 1), Kind::listItem(1, 1), Kind::paragraph(1)}},
        {"a list continuation style without an indent",
         numbered("dot", "2", 0) + para("more", R"(<w:pStyle w:val="ListCont"/>)"),
         {Kind::listItem(0), Kind::paragraph(0)}},
        {"unindented paragraph ends the list", numbered("a", "1", 0) + para("after"),
         {Kind::listItem(0, 1), Kind::paragraph()}},
        {"indented paragraph without an item before it", para("quoted", indented),
         {Kind::paragraph()}},
        {"a heading between ends the list",
         numbered("a", "1", 0) + para("Head", heading) + para("more", indented),
         {Kind::listItem(0, 1), Kind::heading(1), Kind::paragraph()}},
        {"a typed number is an item too", para("12) x") + para("more", indented),
         {Kind::listItem(0, 12), Kind::paragraph(0)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kinds(read(c.body).blocks), c.expected) << c.name;
}

TEST(DocxReaderTests, IndentedCodeQuotesAndImagesUnderAnItemLieInIt) {
    const std::string indented = R"(<w:ind w:left="720"/>)";
    // The descr attribute is what makes this drawing yield an image block; without it there would
    // be nothing to compare.
    const std::string drawing =
        R"(<w:r><w:drawing><wp:inline><wp:docPr id="1" name="P" descr="A kite"/></wp:inline></w:drawing></w:r>)";
    struct Case {
        const char* name;
        std::string body;
        std::vector<Kind> expected;
    };
    // The level comes from the item above and not from the width of the indent: the quote is
    // indented by the same 720 as the code, yet gets level 1 because it follows "a1". Two code
    // paragraphs still gather into one block inside the item. A picture in the item's own
    // paragraph takes the item's level with no indent at all, and a paragraph that holds just a
    // picture yields the image without an empty paragraph beside it.
    const std::vector<Case> cases{
        {"an indented listing of two lines, then the next item",
         numbered("a", "1", 0) + para("make", styled("Code") + indented) +
             para("make check", styled("Code") + indented) + numbered("b", "1", 0),
         {Kind::listItem(0, 1), Kind::code(std::nullopt, 0), Kind::listItem(0, 2)}},
        {"an indented quote under a nested item",
         numbered("a", "1", 0) + numbered("a1", "1", 1) + para("said", styled("Quote") + indented),
         {Kind::listItem(0, 1), Kind::listItem(1, 1), Kind::quote(1)}},
        {"an image in the item's own paragraph and in an indented one",
         "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"2\"/></w:numPr></w:pPr>" +
             wordRun("see") + drawing + "</w:p><w:p><w:pPr>" + indented + "</w:pPr>" + drawing +
             "</w:p>",
         {Kind::listItem(0), Kind::image("A kite", 0), Kind::image("A kite", 0)}},
        {"unindented code, quote and image after the list stand alone",
         numbered("a", "1", 0) + para("x", styled("Code")) + para("said", styled("Quote")) +
             "<w:p>" + drawing + "</w:p>",
         {Kind::listItem(0, 1), Kind::code(), Kind::quote(), Kind::image("A kite")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kinds(read(c.body).blocks), c.expected) << c.name;
}

TEST(DocxReaderTests, RunMarksFromDirectFormattingAndStyles) {
    // The paragraph style makes the first paragraph bold, so each run shows how its own formatting
    // combines with that: w:b set to false takes the mark away, the Emph character style adds to
    // it, and Courier New adds the code mark. The rId9 link is resolved through the relationships
    // part. A link that has just an anchor gets neither the link mark nor a target.
    const std::string body =
        "<w:p><w:pPr>" + styled("BoldBody") + "</w:pPr>" + wordRun("bold ") +
        wordRun("off ", R"(<w:b w:val="false"/>)") + wordRun("styled ", R"(<w:rStyle w:val="Emph"/>)") +
        wordRun("mono", R"(<w:rFonts w:ascii="Courier New" w:hAnsi="Courier New"/>)") +
        R"(<w:hyperlink r:id="rId9">)" + wordRun(" link") + "</w:hyperlink>" +
        R"(<w:hyperlink w:anchor="top">)" + wordRun(" anchor") + "</w:hyperlink></w:p>" + "<w:p>" +
        wordRun("on", "<w:b/>") + wordRun(" plain") + "</w:p>";
    const auto result = read(body);
    // ASSERT stops the test here, because the lines below index both blocks.
    ASSERT_EQ(result.blocks.size(), 2u);
    const QString url = "https://example.test/page";
    EXPECT_EQ(result.blocks[0].runs,
              (std::vector<lumera::Run>{{"bold ", Marks::strong},
                                        {"off ", {}},
                                        {"styled ", {Marks::strong, Marks::emphasis}},
                                        {"mono", {Marks::strong, Marks::code}},
                                        {" link", {Marks::strong, Marks::link}, url},
                                        {" anchor", Marks::strong}}));
    EXPECT_EQ(result.blocks[1].runs,
              (std::vector<lumera::Run>{{"on", Marks::strong}, {" plain", {}}}));
}

// Properties elements repeated byte for byte, in a cycle longer than the reader keeps, give
// the same marks and kinds each time they come back.
TEST(DocxReaderTests, RepeatedPropertiesReadAlikeEachTime) {
    std::string runs;
    std::vector<lumera::Run> expected;
    for (int i = 0; i < 12; ++i) {
        // A different size in each run makes all twelve properties elements differ in their bytes,
        // from 20 for the first to 31 for the last. Size gives no mark, so the expected marks
        // depend on w:b alone, which the even runs have.
        const std::string size = R"(<w:sz w:val=")" + std::to_string(20 + i) + R"("/>)";
        runs += wordRun(std::to_string(i) + " ", i % 2 == 0 ? "<w:b/>" + size : size);
        expected.push_back({QString::number(i) + " ", i % 2 == 0 ? Marks(Marks::strong) : Marks()});
    }
    // The last run is written as "11 ", but space at the end of a paragraph is trimmed, so its
    // expected text is "11".
    expected.back().text = "11";
    const std::string heading = "<w:p><w:pPr>" + styled("Heading1") + "</w:pPr>" + runs + "</w:p>";
    // The spacing has no effect on the kind. It gives these paragraphs a properties element of
    // their own that alternates with the heading's.
    const std::string plain = R"(<w:p><w:pPr><w:spacing w:after="120"/></w:pPr>)" + runs + "</w:p>";
    const auto result = read(heading + plain + heading + plain);
    EXPECT_EQ(kinds(result.blocks), (std::vector<Kind>{Kind::heading(1), Kind::paragraph(),
                                                       Kind::heading(1), Kind::paragraph()}));
    // Runs are compared for the plain paragraphs at 1 and 3 alone, since headings drop their marks
    // and would not match.
    for (const std::size_t at : {1u, 3u})
        EXPECT_EQ(result.blocks[at].runs, expected) << at;
}

// A run's text is gathered from its pieces in order: one piece as written is taken where it
// lies, and a decoded piece, or a second one, is copied out before anything else is read.
TEST(DocxReaderTests, RunTextJoinsItsPiecesInOrder) {
    // Tabs and line breaks inside a run each become one space, and a no-break hyphen becomes "-".
    // In the fldChar case "en&#100;" spells "end", so the attribute has to be decoded while the
    // text "x&y" is still waiting to be used. The accented letter is two bytes in UTF-8; it is
    // tried in a piece of its own and after 26 plain letters in the same piece.
    const std::vector<std::pair<std::string, QString>> cases{
        {"<w:t>plain</w:t>", "plain"},
        {"<w:t>a&amp;b</w:t><w:t>c</w:t>", "a&bc"},
        {"<w:t>a</w:t><w:t>&lt;b</w:t>", "a<b"},
        {"<w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t>", "a b c"},
        {"<w:noBreakHyphen/><w:t>x</w:t>", "-x"},
        // A decoded piece outlives the attributes decoded after it.
        {R"(<w:t>x&amp;y</w:t><w:fldChar w:fldCharType="en&#100;"/>)", "x&y"},
        {"<w:t>caf</w:t><w:t>\xC3\xA9</w:t>", QString::fromUtf8("caf\xC3\xA9")},
        {"<w:t>abcdefghijklmnopqrstuvwxyz\xC3\xA9</w:t>",
         QString::fromUtf8("abcdefghijklmnopqrstuvwxyz\xC3\xA9")},
        {"<w:t><![CDATA[a<b]]></w:t>", "a<b"},
    };
    for (const auto& [run, expected] : cases) {
        const auto result = read("<w:p><w:r>" + run + "</w:r></w:p>");
        EXPECT_EQ(texts(result.blocks), std::vector<QString>{expected}) << run;
    }
}

TEST(DocxReaderTests, HeadingsLoseMarksButKeepLinks) {
    const auto result =
        read("<w:p><w:pPr>" + styled("Heading1") + "</w:pPr>" + wordRun("Bold", "<w:i/>") +
             R"(<w:hyperlink r:id="rId9">)" + wordRun(" linked") + "</w:hyperlink></w:p>");
    ASSERT_EQ(result.blocks.size(), 1u);
    // Both the style's bold and the run's own italic are gone. The linked run keeps its target but
    // not Marks::link, so code that looks for links in headings must check the target and not the
    // mark.
    EXPECT_EQ(
        result.blocks[0].runs,
        (std::vector<lumera::Run>{{"Bold", {}}, {" linked", {}, "https://example.test/page"}}));
}

TEST(DocxReaderTests, CodeParagraphsGatherIntoOneBlock) {
    // Naming the font in w:ascii alone is enough for a run to count as code.
    const std::string courier = R"(<w:rFonts w:ascii="Courier New"/>)";
    struct Case {
        const char* name;
        std::string body;
        std::vector<Kind> kinds;
        std::vector<QString> texts;
    };
    // An empty code paragraph counts as a line, so "a", "" and "c" join to "a\n\nc". Lines are
    // held back until something else arrives, so the block must be written out before a table and
    // at the end of the body, or it would land out of order or be lost. A run of just a space
    // needs no code font, but one run of words in another font turns the whole paragraph into
    // prose. A line break becomes "\n" here, whereas in prose it becomes a space.
    const std::vector<Case> cases{
        {"code style, middle line empty",
         para("a", styled("Code")) + "<w:p><w:pPr>" + styled("Code") + "</w:pPr></w:p>" +
             para("c", styled("Code")) + para("after"),
         {Kind::code(), Kind::paragraph()},
         {"a\n\nc", "after"}},
        {"flushed at the end of the body",
         para("x = 1", styled("Code")),
         {Kind::code()},
         {"x = 1"}},
        {"flushed before a table",
         para("x", styled("Code")) + "<w:tbl><w:tr><w:tc>" + para("1") + "</w:tc><w:tc>" +
             para("2") + "</w:tc></w:tr></w:tbl>",
         {Kind::code(), Kind::table({{"1", "2"}})},
         {"x", ""}},
        {"all runs in Courier New",
         "<w:p>" + wordRun("int x;", courier) + wordRun(" ") + wordRun("y", courier) + "</w:p>",
         {Kind::code()},
         {"int x; y"}},
        {"one Calibri run makes prose",
         "<w:p>" + wordRun("int", courier) + wordRun(" x", R"(<w:rFonts w:ascii="Calibri"/>)") + "</w:p>",
         {Kind::paragraph()},
         {"int x"}},
        {"line break inside code",
         "<w:p><w:pPr>" + styled("Code") + "</w:pPr>" + wordRun("a") + "<w:r><w:br/></w:r>" + wordRun("b") +
             "</w:p>",
         {Kind::code()},
         {"a\nb"}},
    };
    for (const Case& c : cases) {
        const auto result = read(c.body);
        EXPECT_EQ(kinds(result.blocks), c.kinds) << c.name;
        EXPECT_EQ(texts(result.blocks), c.texts) << c.name;
    }
}

// A function name as a section title, or list items made only of code, keep their kind; a
// plain paragraph in a code font still joins the code block around it.
TEST(DocxReaderTests, HeadingsAndListItemsInACodeFontKeepTheirKind) {
    const std::string courier = R"(<w:rFonts w:ascii="Courier New"/>)";
    // Eight paragraphs give seven blocks. "x = 1" lies between two headings and stays alone, while
    // "y = 2" and "z = 3" follow each other and join. "read()" gets its number from the ListPara
    // style, which uses the same numId 1 as the two items before it, so it goes on with 3.
    const std::string body =
        para("parse_args()", styled("Heading1"), courier) +
        para("x = 1", "", courier) +
        para("connect()", R"(<w:outlineLvl w:val="1"/>)", courier) +
        para("open()", R"(<w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr>)", courier) +
        para("close()", R"(<w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr>)", courier) +
        para("read()", styled("ListPara"), courier) + para("y = 2", "", courier) +
        para("z = 3", "", courier);
    const auto result = read(body);
    EXPECT_EQ(kinds(result.blocks),
              (std::vector<Kind>{Kind::heading(1), Kind::code(), Kind::heading(2),
                                 Kind::listItem(0, 1), Kind::listItem(0, 2),
                                 Kind::listItem(0, 3), Kind::code()}));
    EXPECT_EQ(texts(result.blocks),
              (std::vector<QString>{"parse_args()", "x = 1", "connect()", "open()", "close()",
                                    "read()", "y = 2\nz = 3"}));
    // List items keep their code mark; headings drop marks as every heading does.
    EXPECT_TRUE(result.blocks[3].runs.front().marks.contains(Marks::code));
    EXPECT_TRUE(result.blocks[0].runs.front().marks.isEmpty());
}

TEST(DocxReaderTests, TablesReadCellTextOnly) {
    // Paragraphs in one cell are joined with a space, giving "one two", and an empty cell still
    // holds its place as "". A row without cells is left out, and a table with no other rows
    // yields no block at all, so just one table comes before "after".
    const std::string body = "<w:tbl><w:tblPr/><w:tr><w:tc>" + para("one") + para("two") +
                             "</w:tc><w:tc>" + "<w:p>" + wordRun("bold", "<w:b/>") +
                             "</w:p></w:tc></w:tr>" + "<w:tr><w:tc>" + para("x") +
                             "</w:tc><w:tc><w:p/></w:tc></w:tr><w:tr/></w:tbl>" +
                             "<w:tbl><w:tr/></w:tbl>" + para("after");
    const auto result = read(body);
    EXPECT_EQ(
        kinds(result.blocks),
        (std::vector<Kind>{Kind::table({{"one two", "bold"}, {"x", ""}}), Kind::paragraph()}));
}

TEST(DocxReaderTests, TitleFromCorePropertiesThenFirstTitleParagraph) {
    // The doubled space checks that a title's spacing is tidied, and the second Title paragraph
    // checks that the first one wins.
    const std::string body = para("Styled  Title", styled("Title")) +
                             para("Second", styled("Title")) + para("Based", styled("Subtitle")) +
                             para("Text.");
    EXPECT_EQ(read(body).title, "Styled Title");
    // A style that is merely based on Title does not supply the document title, though its
    // paragraph still becomes a level 1 heading.
    EXPECT_EQ(read(para("Based", styled("Subtitle")) + para("Text.")).title, std::nullopt);
    EXPECT_EQ(kinds(read(para("Based", styled("Subtitle"))).blocks),
              (std::vector<Kind>{Kind::heading(1)}));
    // The same body now gets a core properties part, so a result of "Core title" shows that this
    // part goes before the styled paragraph.
    Parts parts = withSides(body);
    parts.push_back(
        {"docProps/core.xml",
         xmlHead() +
             R"(<cp:coreProperties xmlns:cp="c" xmlns:dc="d"><dc:creator>Me</dc:creator><dc:title> Core  title </dc:title></cp:coreProperties>)"});
    EXPECT_EQ(DOCXImporter::read(memory(parts), "t.docx").title, "Core title");
}

TEST(DocxReaderTests, InfersHeadingsFromFontSize) {
    // w:sz counts half-points, so this line is 14 pt over a body of 12 pt and becomes a heading.
    // The closing line at 27 is 13.5 pt and falls short. The five long sentences make 24 the usual
    // size by a wide margin; with less text the other two lines could sway it.
    std::string body = para("Big words", "", R"(<w:sz w:val="28"/>)");
    for (int i = 0; i < 5; ++i)
        body += para("An ordinary sentence of body text that sets the usual size.", "",
                     R"(<w:sz w:val="24"/>)");
    body += para("Almost", "", R"(<w:sz w:val="27"/>)");
    const auto result = read(body);
    EXPECT_EQ(result.blocks.front().kind, Kind::heading(1));
    EXPECT_EQ(result.blocks.back().kind, Kind::paragraph());
}

TEST(DocxReaderTests, MainPartFollowsThePackageRelationships) {
    // The target starts with a slash, meaning the root of the package, while part names in the
    // container have none. The reader has to drop it to find the part.
    Parts parts{{"_rels/.rels", packageRels("/content/main.xml")},
                {"content/main.xml", documentXml(para("Moved main part."))},
                {"content/styles.xml",
                 stylesXml(R"(<w:style w:styleId="Q"><w:name w:val="Quote"/></w:style>)")}};
    parts.push_back({"content/_rels/main.xml.rels", relsXml("")});
    const auto moved = DOCXImporter::read(memory(parts), "m.docx");
    EXPECT_EQ(texts(moved.blocks), std::vector<QString>{"Moved main part."});
    // Without package relationships the default main part is read.
    const auto plain =
        DOCXImporter::read(memory({{"word/document.xml", documentXml(para("Hi"))}}), "p.docx");
    EXPECT_EQ(texts(plain.blocks), std::vector<QString>{"Hi"});
}

TEST(DocxReaderTests, BrokenPackagesNameTheFileOrThePart) {
    struct Case {
        const char* name;
        Parts parts;
        ImportError expected;
    };
    // The expected name depends on the fault. A main part that is missing or has no body makes the
    // whole file unreadable, so the file name is given; a part that is not well-formed XML is
    // named by its own path. The last case puts an extra element after the root, so the main part
    // has to be read to its end even though the body is already complete.
    const std::vector<Case> cases{
        {"no main part", {{"_rels/.rels", packageRels()}}, ImportError::unreadable("x.docx")},
        {"main part without body",
         {{"word/document.xml", xmlHead() + "<w:document xmlns:w=\"w\"/>"}},
         ImportError::unreadable("x.docx")},
        {"main part not XML",
         {{"word/document.xml", "<w:document><w:body><w:p></w:body>"}},
         ImportError::unreadable("word/document.xml")},
        {"styles not XML",
         {{"word/document.xml", documentXml(para("a"))}, {"word/styles.xml", "<w:styles"}},
         ImportError::unreadable("word/styles.xml")},
        // The main part is read after the parts it needs, yet its faults still come first.
        {"main part and styles not XML",
         {{"word/document.xml", "<w:document><w:body><w:p></w:body>"},
          {"word/styles.xml", "<w:styles"}},
         ImportError::unreadable("word/document.xml")},
        {"main part without body, styles not XML",
         {{"word/document.xml", xmlHead() + "<w:document xmlns:w=\"w\"/>"},
          {"word/styles.xml", "<w:styles"}},
         ImportError::unreadable("x.docx")},
        {"main part broken after its body",
         {{"word/document.xml", documentXml(para("a")) + "<extra>"}},
         ImportError::unreadable("word/document.xml")},
    };
    for (const Case& c : cases) {
        try {
            // The result is thrown away, since the call should not return. If it does, ADD_FAILURE
            // records that and the loop goes on to the next case.
            DOCXImporter::read(memory(c.parts), "x.docx");
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ImportError& error) {
            EXPECT_EQ(error, c.expected) << c.name << ": " << error.what();
        }
    }
}

// Deep nesting: wrappers past the cap are dropped with their content, and nothing deeper
// than the cap is ever walked recursively.
TEST(DocxReaderTests, NestingPastTheCapIsDroppedWithoutExhaustingTheStack) {
    // Builds the text flat, all openings, then the inner part, then all closings, so the helper
    // itself does not recurse at 100,000 levels.
    auto nested = [](const std::string& open, const std::string& close, int depth,
                     const std::string& inner) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += open;
        text += inner;
        for (int i = 0; i < depth; ++i)
            text += close;
        return text;
    };
    const std::string ins = "<w:ins w:id=\"1\">", insEnd = "</w:ins>";
    struct Case {
        const char* name;
        std::string body;
        std::vector<QString> texts;
    };
    // 256 wrappers must still be read and 300 must not, so the cap can't be lowered below the
    // first figure or raised to the second without changing these cases. Content after the dropped
    // part must survive, which shows that the reader skips to the matching end tag and picks up
    // again there.
    const std::vector<Case> cases{
        {"body wrappers at the cap",
         nested(ins, insEnd, 256, para("inside")) + para("outside"),
         {"inside", "outside"}},
        {"body wrappers 300 deep",
         nested(ins, insEnd, 300, para("inside")) + para("outside"),
         {"outside"}},
        {"inline wrappers 300 deep",
         "<w:p>" + wordRun("shallow") + nested(ins, insEnd, 300, wordRun(" deep")) + "</w:p>",
         {"shallow"}},
        {"content controls 100,000 deep",
         nested("<w:sdt><w:sdtContent>", "</w:sdtContent></w:sdt>", 100'000, para("lost")) +
             para("kept"),
         {"kept"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts(read(c.body).blocks), c.texts) << c.name;
}

} // namespace
} // namespace lumera
