/*
 * Places lines of text by hand on made-up pages and checks which blocks come out of them. The
 * pages, with an outline where one matters, go into a PDFLayout; its blocks() writes to a
 * DocumentBuilder, and the built blocks are compared as short strings such as "li1: text" or
 * inspected directly. A few checks skip that path and ask the layout's own rules about headings,
 * outline entries and section numbers. The meaning of a case lies in its coordinates, widths,
 * sizes and faces, so moving a line by a few points can change what it proves.
 */
#include "Import/PDF/PDFLayoutBuilder.h"
#include "Model/DocumentBuilder.h"
#include "PDFTestLines.h"

#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::PDFTest;

namespace {

// Body lines run from x 72 to the column's right edge at 472.
PDFLine full(const char* text, double y, double x = 72) {
    // The width shrinks as x grows, so an indented line still ends at 472: x 90 gives a width of
    // 382. A case can therefore indent a line without also making it a short one.
    return line(QString::fromUtf8(text), {.x = x, .y = y, .width = 472 - x});
}

// The right edge is x + width, so a width of 150 from the margin ends at 222, far short of 472.
// Tests use this for last lines of paragraphs, list items and lines in other columns.
PDFLine part(const char* text, double y, double width, double x = 72) {
    return line(QString::fromUtf8(text), {.x = x, .y = y, .width = width});
}

// Gives one string for a block: its kind, a colon and its text. Heading levels, list depths and
// ordinals are part of the kind, so "h2", "li1" and "li0.3" check structure and text in one
// comparison.
QStringList blocksOf(std::vector<PDFPageContent> pages, std::vector<PDFOutlineEntry> outline = {}) {
    const PDFLayout layout(std::move(pages), std::move(outline));
    DocumentBuilder builder;
    layout.blocks(builder);
    return described(std::move(builder).build());
}

// Takes the same path as blocksOf but without an outline, and keeps the blocks themselves for
// tests that look at runs, marks or list depths.
std::vector<Block> builtBlocks(std::vector<PDFPageContent> pages) {
    const PDFLayout layout(std::move(pages), {});
    DocumentBuilder builder;
    layout.blocks(builder);
    return std::move(builder).build();
}

} // namespace

TEST(PDFBlockBuildingTests, ParagraphsCloseOnShortFinishedLinesIndentsAndGaps) {
    // Lines are 12 apart, and three different signs close a paragraph. "keeps them safe." ends at
    // 222 with a full stop; "stay there" is just as short but unfinished, so its paragraph goes
    // on. The line at 172 is finished but full, and only the indent to 90 after it opens the next
    // paragraph. The last break is the gap of 34 from 196 to 230.
    const QStringList blocks = blocksOf({page(0, {
        full("Salt marshes hold the shore against the tide", 100),
        full("and shelter young fish in their channels, which", 112),
        part("keeps them safe.", 124, 150),
        full("Birds feed on the flats at low water and rest", 136),
        full("in the grass when the tide is high, and they", 148),
        part("stay there", 160, 80),
        full("until the water falls. A line that reaches the edge.", 172),
        full("Crabs live among the roots of the grass", 184, 90),
        full("and feed on the leaves that fall to the mud.", 196),
        full("After a gap a new paragraph starts here.", 230),
    })});
    EXPECT_EQ(blocks, QStringList({
        "p: Salt marshes hold the shore against the tide and shelter young fish in their channels, which keeps them safe.",
        "p: Birds feed on the flats at low water and rest in the grass when the tide is high, and they stay there until the water falls. A line that reaches the edge.",
        "p: Crabs live among the roots of the grass and feed on the leaves that fall to the mud.",
        "p: After a gap a new paragraph starts here.",
    }));
}

TEST(PDFBlockBuildingTests, ParagraphsAcrossPagesAndColumns) {
    // Five full lines down to the foot of the page; the last one breaks off mid-sentence.
    std::vector<PDFLine> first;
    for (int i = 0; i < 5; ++i)
        first.push_back(full("Body text that fills the whole width of the column", 652 + 12.0 * i));
    // The loop stops at 652 + 48 = 700, so this line at 712 keeps the spacing of 12 and is the
    // lowest on the page. It is full and has no full stop, which lets the paragraph run on to the
    // next page.
    first.push_back(full("and the paragraph goes on at the foot of the page", 712));
    std::vector<PDFLine> second{full("to the next page, where it ends in a full stop.", 90)};
    // These start at 120, a gap of 30 after the line at 90, which separates them from the
    // paragraph carried over from the first page. They run to 156, and the short line at 168
    // finishes the second paragraph before the page ends.
    for (int i = 0; i < 4; ++i)
        second.push_back(full("Another paragraph of text fills the width here", 120 + 12.0 * i));
    second.push_back(part("and stops short.", 168, 120));
    std::vector<PDFLine> third{full("    indented first line on a new page opens anew", 90, 100)};
    const QStringList blocks = blocksOf({page(0, first), page(1, second), page(2, third)});
    ASSERT_EQ(blocks.size(), 3) << blocks.join('\n').toStdString();
    EXPECT_TRUE(blocks[0].endsWith("foot of the page to the next page, where it ends in a full stop."));
    EXPECT_TRUE(blocks[1].endsWith("and stops short."));
    // The leading spaces of the source text are gone from the block. The new paragraph shows both
    // in the finished short line before it and in its own start at 100 instead of 72.
    EXPECT_TRUE(blocks[2].startsWith("p: indented first line"));

    // A line at the top of the next column goes on when the previous one reached its edge.
    const QStringList columns = blocksOf({page(0, {
        full("Left column text that reaches the right edge", 100),
        full("of its column and then breaks off mid", 112),
        full("Left column text that reaches the right edge", 124),
        full("sentence at the column foot without a stop", 136),
        full("and the right column goes on with the words", 60),
        part("until it ends.", 72, 100),
    })});
    // The right column's lines keep x 72 here, so the jump from y 136 back up to 60 is the only
    // sign of a column break. The foot line is full and unfinished, and one paragraph spans both
    // columns.
    EXPECT_EQ(columns.size(), 1);
}

TEST(PDFBlockBuildingTests, HeadingsBySizeWeightAndOutline) {
    std::vector<PDFLine> lines{
        line("Coastal Wetlands", {.y = 60, .size = 18, .bold = 1}),
        full("Body text of the first section runs across.", 100),
        line("Methods", {.y = 150, .size = 14}),
        line("and Data", {.y = 168, .size = 14.6}),
        full("Body text of the second section runs across.", 200),
        line("Results", {.y = 250, .size = 14}),
        line("Overview", {.y = 268, .size = 14.7}),
        full("Body text of the third section runs across.", 300),
        line("A bold line at body size", {.y = 340, .bold = 1}),
        full("Body text after the bold heading.", 360),
        line("A bold line ending with a comma,", {.y = 400, .bold = 1}),
        line("Figure 3: Overview", {.y = 440, .bold = 1}),
        line("A regular line in another face", {.y = 480, .family = "Sans"}),
        full("Body text after the other face.", 500),
        line("An italic line in another face", {.y = 540, .italic = 1, .family = "Sans"}),
    };
    // Levels follow the sizes found, largest first: 18, 14.7, 14.6, 14, then headings at body
    // size, giving h1 to h5. Neighbouring heading lines join when their sizes are close: 14 and
    // 14.6 become one heading at the level of the larger, while 14 and 14.7 stay two. At body size
    // bold or another upright face makes a heading; a closing comma, caption wording or italics do
    // not.
    EXPECT_EQ(blocksOf({page(0, lines)}), QStringList({
        "h1: Coastal Wetlands",
        "p: Body text of the first section runs across.",
        "h3: Methods and Data",
        "p: Body text of the second section runs across.",
        "h4: Results",
        "h2: Overview",
        "p: Body text of the third section runs across.",
        "h5: A bold line at body size",
        "p: Body text after the bold heading.",
        "p: A bold line ending with a comma,",
        "img: Figure 3: Overview",
        "h5: A regular line in another face",
        "p: Body text after the other face.",
        "p: An italic line in another face",
    }));
}

TEST(PDFBlockBuildingTests, LabelsTitlesAndOutlineLevels) {
    const std::vector<PDFLine> chapter{
        line("CHAPTER 2", {.y = 80, .size = 16, .bold = 1}),
        line("The Sea", {.y = 130, .size = 24, .bold = 1}),
        full("The sea covers most of the planet and holds most of its water.", 200),
    };
    // A chapter label joins its title although they are 50 points apart and set in 16 and 24, a
    // difference that keeps ordinary heading lines apart. The capitals are lowered and a full stop
    // is put between the two parts.
    EXPECT_EQ(blocksOf({page(0, chapter)}).front(), QString("h1: Chapter 2. The Sea"));
    // With a matching outline entry the heading takes the entry's wording, so the full stop added
    // between label and title in the case above is absent.
    EXPECT_EQ(blocksOf({page(0, chapter)}, {{"Chapter 2 The Sea", 0, 0}}).front(), QString("h1: Chapter 2 The Sea"));

    // A label and a title on two pages are two headings.
    const QStringList apart = blocksOf({page(0, {line("Chapter 3", {.y = 700, .size = 16, .bold = 1})}),
                                        page(1, {line("The Shore", {.y = 80, .size = 24, .bold = 1}),
                                                 full("The shore is where the land meets the sea.", 200)})});
    // With no outline the sizes decide, so the label at 16 ranks below the title at 24 even though
    // it comes first.
    EXPECT_EQ(apart.mid(0, 2), QStringList({"h2: Chapter 3", "h1: The Shore"}));

    // A body-size regular line named by the outline is a heading at the outline's depth; a
    // smaller unmatched heading after it goes one level down.
    const QStringList outlined = blocksOf(
        {page(0, {line("Introduction", {.y = 80, .size = 14, .bold = 1}), full("Text of the introduction here.", 110),
                  line("Background", {.y = 150, .size = 13.6, .bold = 1}), full("Text of the background here.", 180),
                  line("Scope", {.y = 220, .size = 13.8, .bold = 1}), full("Text of the scope here.", 250),
                  line("Plain Matters", {.y = 290}), full("Text under the plain heading here.", 320)})},
        {{"1 Introduction", 1, 0}, {"Plain Matters", 7, 0}});
    // An entry's depth counts from 0, so depth 1 gives h2, and depth 7 is held to h6. Background
    // at 13.6 counts as smaller than Introduction at 14 and drops to h3, while Scope at 13.8 is
    // near enough to keep h2. The matched heading also takes the number from the outline's title.
    EXPECT_EQ(outlined, QStringList({"h2: 1 Introduction", "p: Text of the introduction here.", "h3: Background",
                                     "p: Text of the background here.", "h2: Scope", "p: Text of the scope here.",
                                     "h6: Plain Matters", "p: Text under the plain heading here."}));

    // Four heading-like lines in a row are a paragraph.
    const QStringList four = blocksOf({page(0, {
        line("One big line", {.y = 80, .size = 16}), line("Two big line", {.y = 98, .size = 16}),
        line("Three big line", {.y = 116, .size = 16}), line("Four big line", {.y = 134, .size = 16}),
        full("Body text after the big lines.", 200)})});
    EXPECT_EQ(four.front(), QString("p: One big line Two big line Three big line Four big line"));
}

TEST(PDFBlockBuildingTests, ListItemsWithDepthsAndOrdinals) {
    // A bullet opens an item even after an unfinished line, but a number needs the text before it
    // to be finished: "2. More of the same" follows a line with no end and stays in the paragraph,
    // while "3." comes after "ends here." and becomes an item with ordinal 3. The bullet at 90
    // lies one level inside those at 72, and a long dash works as a bullet too.
    const QStringList blocks = blocksOf({page(0, {
        full("The survey asked three things of every site on", 100),
        part("\u2022 the salt in the water", 112, 200),
        part("\u2022 the birds on the flats", 124, 200, 90),
        part("\u2022 the silt in the mud", 136, 200),
        full("And then it stopped with a line that has no end", 160),
        part("2. More of the same", 172, 150),
        part("ends here.", 184, 80),
        part("3. Third item follows", 196, 150),
        part("\u2014 An answer with a dash", 208, 150),
        full("Plain text again after a gap between it and the list.", 240),
    })});
    EXPECT_EQ(blocks, QStringList({
        "p: The survey asked three things of every site on",
        "li0: the salt in the water",
        "li1: the birds on the flats",
        "li0: the silt in the mud",
        "p: And then it stopped with a line that has no end 2. More of the same ends here.",
        "li0.3: Third item follows",
        "li0: An answer with a dash",
        "p: Plain text again after a gap between it and the list.",
    }));
}

TEST(PDFBlockBuildingTests, DefinitionsLoseTheTermsMarks) {
    PDFLine term = part("Photosynthesis", 140, 80);
    term.runs = {PDFRun{"Photo", 10, Marks::emphasis}, PDFRun{"synthesis", 10, {}}};
    // Set by hand to agree with the runs: "Photo" is 5 of the word's 14 letters, about 0.36. The
    // term is thus only partly italic, and the indented lines under it must still make it a
    // definition.
    term.italic = 0.35;
    const std::vector<Block> blocks = builtBlocks({page(0, {
        full("Some terms of the trade are set out below.", 100),
        term,
        part("the way plants turn light into sugar", 152, 250, 90),
        part("and water into air.", 164, 150, 90),
    })});
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(described(blocks).back(), QString("li0: Photosynthesis: the way plants turn light into sugar and water into air."));
    // The term and its definition share one list item, and the emphasis on "Photo" must not
    // survive into its runs.
    for (const lumera::Run& run : blocks.back().runs)
        EXPECT_TRUE(run.marks.isEmpty()) << run.text.toStdString();
}

TEST(PDFBlockBuildingTests, QuotesCodeAndCaptions) {
    const QStringList blocks = blocksOf({page(0, {
        full("Body text before the quotation sets the scene.", 100),
        full("Body text before the quotation sets the scene.", 112),
        line("A quotation set in smaller type that runs", {.y = 130, .size = 9, .width = 400}),
        line("on to a second line of its own", {.y = 141, .size = 9, .width = 200}),
        line("\u2014Rachel Carson", {.y = 152, .size = 9, .width = 80}),
        full("Back to the body text.", 175),
        line("def tide(hours):", {.x = 90, .y = 200, .mono = 1, .family = "Mono"}),
        line("return hours % 12.4", {.x = 110, .y = 212, .mono = 1, .family = "Mono"}),
        line("print(tide(3))", {.x = 90, .y = 260, .mono = 1, .family = "Mono"}),
        full("Body text after the code.", 290),
        line("Figure 2. Results of the survey", {.y = 320, .width = 200, .italic = 1}),
        line("at high water", {.y = 332, .width = 100, .italic = 1}),
        line("Table 1: Data by site", {.y = 360, .width = 150, .italic = 1}),
        full("Figure 4. shows what a sentence about a figure looks like when it", 400),
    })});
    // The three lines at size 9 form one quote, and the dash before the name does not open a list
    // item there. In code the step from x 90 to 110 becomes four spaces, and the gap from 212 to
    // 260 starts a second code block. A figure caption takes in its second line; a table caption
    // stays a paragraph, as does the full-width sentence that merely begins with a figure's
    // number.
    EXPECT_EQ(blocks, QStringList({
        "p: Body text before the quotation sets the scene. Body text before the quotation sets the scene.",
        "q: A quotation set in smaller type that runs on to a second line of its own \u2014Rachel Carson",
        "p: Back to the body text.",
        "code: def tide(hours):\n    return hours % 12.4",
        "code: print(tide(3))",
        "p: Body text after the code.",
        "img: Figure 2. Results of the survey at high water",
        "p: Table 1: Data by site",
        "p: Figure 4. shows what a sentence about a figure looks like when it",
    }));

    // Code runs on across a page break whatever the distance.
    const QStringList pages = blocksOf({page(0, {full("Body text.", 100),
                                                 line("first()", {.y = 700, .mono = 1, .family = "Mono"})}),
                                        page(1, {line("second()", {.y = 90, .mono = 1, .family = "Mono"})})});
    EXPECT_EQ(pages.back(), QString("code: first()\nsecond()"));
}

TEST(PDFBlockBuildingTests, FootnotesFollowTheBlockThatReferredToThem) {
    PDFLine referring = full("The tide rises twice a day.", 412);
    // The reference is the run "1" at size 6 beside text at 10. It is present only in the runs,
    // not in the line's text, and the finished paragraph shows no digit either.
    referring.runs = {PDFRun{"The tide rises twice a day.", 10, {}}, PDFRun{"1", 6, {}}};
    std::vector<PDFLine> lines;
    for (int i = 0; i < 3; ++i)
        lines.push_back(full("Body text of the page that runs on to the edge", 376 + 12.0 * i));
    lines.push_back(referring);
    lines.push_back(full("A new paragraph starts after a gap in the text", 450));
    lines.push_back(part("and ends.", 462, 80));
    lines.push_back(line("1 The moon pulls the sea.", {.y = 700, .size = 8}));
    // The note stands at y 700 in size 8, below the later paragraph, yet comes out directly after
    // the paragraph holding its reference. Its own number is replaced by "Note:".
    EXPECT_EQ(blocksOf({page(0, lines)}), QStringList({
        "p: Body text of the page that runs on to the edge Body text of the page that runs on to the edge "
        "Body text of the page that runs on to the edge The tide rises twice a day.",
        "q: Note: The moon pulls the sea.",
        "p: A new paragraph starts after a gap in the text and ends.",
    }));
}

TEST(PDFBlockBuildingTests, HyphenatedWordsRejoinInTextAndRuns) {
    const std::vector<Block> blocks = builtBlocks({page(0, {
        full("The marsh grass holds the silt and the inter-", 100),
        full("esting thing is how \uFB01ne the mud becomes over", 112),
        part("the years.", 124, 80),
    })});
    ASSERT_EQ(blocks.size(), 1u);
    // The hyphen at the line's end disappears and the halves join without a space, while the
    // ligature U+FB01 comes out as the letters f and i.
    EXPECT_EQ(blocks[0].text(), QString("The marsh grass holds the silt and the interesting thing is how fine the mud "
                                        "becomes over the years."));
}

// A paragraph's text is counted in characters as it grows; a line with a combining mark or a
// character outside the basic plane makes those counts differ from its length.
TEST(PDFBlockBuildingTests, LinesJoinAlikeWhateverTheirCharacters) {
    // In Qt's UTF-16 strings the wave takes two units for one character, and e with U+0301 is also
    // two units for one. Code that mixes lengths with character counts would cut or join at the
    // wrong place in these cases.
    const struct {
        const char* first;
        const char* second;
        const char* joined;
    } cases[] = {
        {"The river runs past the cafe\u0301 on the", "quay all year.",
         "The river runs past the caf\u00E9 on the quay all year."},
        {"The river runs past the cafe on the", "quay by the cafe\u0301.",
         "The river runs past the cafe on the quay by the caf\u00E9."},
        {"The tide \U0001F30A comes in over the", "flats twice a day.",
         "The tide \U0001F30A comes in over the flats twice a day."},
        {"The cafe\u0301 by the marsh is inter-", "esting at low tide.",
         "The caf\u00E9 by the marsh is interesting at low tide."},
        // The space between the lines and the mark that opens the second make one character:
        // counted so, the join added none.
        {"The river runs past the shore on the", "\u0301quay all year.",
         "The river runs past the shore on th\u00E9quay all year."},
    };
    for (const auto& c : cases) {
        const std::vector<Block> blocks =
            builtBlocks({page(0, {full(c.first, 100), part(c.second, 112, 100)})});
        ASSERT_EQ(blocks.size(), 1u) << c.first;
        // Both sides are compared in composed form, so it does not matter whether the block holds
        // e with a separate accent or the single letter U+00E9.
        EXPECT_EQ(blocks[0].text().normalized(QString::NormalizationForm_C).toStdString(), c.joined)
            << c.first;
    }
}

TEST(PDFBlockBuildingTests, HeadingTestRules) {
    std::vector<PDFLine> body;
    for (int i = 0; i < 6; ++i)
        body.push_back(full("Body text of the document in its usual face", 100 + 12.0 * i));
    // The plain lines give the layout its usual face and size, against which the cases below are
    // judged. With body text at 10, the limit of 0.95 falls at 9.5, so 9.5 bold passes and 9.4
    // does not.
    const PDFLayout layout({page(0, body)}, {});
    PDFLayout::Builder builder(layout);
    PDFLayout::Page plain = layout.prepare(layout.pages[0]);
    struct Case {
        const char* name;
        PDFLine line;
        bool heading;
    };
    const QString long160(160, u'x'), long161(161, u'x');
    const std::vector<Case> cases{
        {"160 characters in a large size", line(long160, {.size = 14}), true},
        {"161 characters", line(long161, {.size = 14}), false},
        {"monospaced", line("Large code", {.size = 14, .mono = 1}), false},
        {"one letter", line("A 1", {.size = 14}), false},
        {"14 pt regular", line("Regular large", {.size = 14}), true},
        {"bold at 0.95 body", line("Bold small", {.size = 9.5, .bold = 1}), true},
        {"bold below 0.95 body", line("Bold smaller", {.size = 9.4, .bold = 1}), false},
        {"bold ending with a full stop", line("Bold sentence.", {.bold = 1}), false},
        {"bold numbered heading", line("1. Introduction", {.bold = 1}), true},
        {"bold numbered line in lower case", line("1. bold item", {.bold = 1}), false},
        {"numbered line in the body face", line("1. Introduction", {}), false},
        {"bold bullet", line("\u2022 Bold item", {.bold = 1}), false},
        {"bold numbered sentence", line("2. Bold item ends here.", {.bold = 1}), false},
        {"bold caption", line("Figure 3: Overview", {.bold = 1}), false},
        {"regular body", line("Regular body", {}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(builder.isHeading(c.line, plain), c.heading) << c.name;

    // A regular line at body size is no heading by its looks, as the last case shows. The entry
    // alone makes it one, and matches although its title starts with a section number the line
    // lacks.
    plain.entries = {{"2.1 Scope of the work", 1, 0}};
    EXPECT_TRUE(builder.isHeading(line("Scope of the work"), plain));
}

TEST(PDFBlockBuildingTests, OutlineMatching) {
    EXPECT_EQ(PDFLayout::normalized("3.2 Results"), QString("results"));
    EXPECT_EQ(PDFLayout::normalized("RESULTS!"), QString("results"));
    EXPECT_EQ(PDFLayout::normalized("Chapter 4: Methods"), QString("methods"));
    const std::vector<PDFOutlineEntry> entries{{"1 Introduction", 0, 0}, {"Data", 0, 1}};
    EXPECT_EQ(PDFLayout::entry("Introduction", entries), entries[0]);
    EXPECT_FALSE(PDFLayout::entry("Methods and data", entries));
    // Being contained in the other text is not enough: "data" is 4 of the 9 characters of "more
    // data" and is refused, while "raw data" is 8 of the 12 in "the raw data" and matches. No
    // match gives an empty optional.
    EXPECT_EQ(PDFLayout::entry("More data", {{"Data", 0, 0}}), std::nullopt);
    EXPECT_EQ(PDFLayout::entry("Raw data", {{"The raw data", 0, 0}}), (PDFOutlineEntry{"The raw data", 0, 0}));
    EXPECT_FALSE(PDFLayout::entry("A", entries));
    EXPECT_FALSE(PDFLayout::entry("Introduction", {}));
}

TEST(PDFBlockBuildingTests, IndentedOpeningsWhereEveryParagraphIsIndented) {
    // Every paragraph opens 10 points in, so 82 is itself one of the page's common edges;
    // each ends with a full stop on a line that reaches the right part of the column.
    std::vector<PDFLine> lines;
    double y = 100;
    for (const char* opening : {"Ashcombe: the first", "Brindle: the second", "Carrow: the third", "Dunmere: the last"}) {
        lines.push_back(full(opening, y, 82));
        lines.push_back(full("the paragraph goes on over a whole line of the column", y += 12));
        lines.push_back(part("and ends well into the column.", y += 12, 330));
        y += 12;
    }
    const QStringList blocks = blocksOf({page(0, lines)});
    ASSERT_EQ(blocks.size(), 4) << blocks.join('\n').toStdString();
    for (const QString& block : blocks)
        EXPECT_TRUE(block.endsWith("and ends well into the column.")) << block.toStdString();
}

TEST(PDFBlockBuildingTests, ATableBetweenTheHalvesOfASentence) {
    std::vector<PDFLine> first;
    for (int i = 0; i < 6; ++i)
        first.push_back(full(i < 5 ? "Full line of the paragraph that reaches the edge," : "and the sentence runs on to", 600 + 12.0 * i));
    PDFPageContent second = page(1, {full("the next page after the table.", 200), part("A new paragraph.", 240, 100)});
    PDFTable table;
    table.frame = {72, 100, 400, 60};
    table.rows = {{"Site", "Rock"}, {"North", "14"}};
    // Items are taken in order, so the table goes in front of the page's text to stand between the
    // two halves of the sentence.
    second.items.insert(second.items.begin(), PDFItem{table});
    const QStringList blocks = blocksOf({page(0, first), second});
    ASSERT_EQ(blocks.size(), 3) << blocks.join('\n').toStdString();
    // The table comes out ahead of the paragraph it interrupts, because that paragraph is still
    // open until its second half is read. In the description "|" parts the cells and "/" the rows.
    EXPECT_EQ(blocks[0], "table: Site|Rock/North|14");
    EXPECT_TRUE(blocks[1].endsWith("and the sentence runs on to the next page after the table.")) << blocks[1].toStdString();
    EXPECT_EQ(blocks[2], "p: A new paragraph.");
}

TEST(PDFBlockBuildingTests, NumberedHeadingsSetAlikeTakeLevelsFromTheirNumbers) {
    std::vector<PDFLine> lines;
    double y = 100;
    for (const char* heading : {"1. Scope", "1.1. Scope in detail", "1.1.1. Finer still", "2. Sites", "2.1 Sites in detail", "Closing words"}) {
        lines.push_back(line(QString::fromUtf8(heading), {.y = y, .bold = 1}));
        lines.push_back(full("Body text under the heading, a whole line of it", y += 14));
        lines.push_back(part("and a short end.", y += 12, 100));
        y += 24;
    }
    QStringList headings;
    for (const QString& block : blocksOf({page(0, lines)}))
        if (block.startsWith('h')) headings.append(block);
    // The headings look the same, so size and weight cannot rank them; the parts of the number do,
    // 1.1.1 giving h3. A heading without a number gets the top level.
    EXPECT_EQ(headings, QStringList({"h1: 1. Scope", "h2: 1.1. Scope in detail", "h3: 1.1.1. Finer still", "h1: 2. Sites",
                                     "h2: 2.1 Sites in detail", "h1: Closing words"}));

    struct Case {
        const char* text;
        int parts;
    };
    // A full stop after the number adds no part, and seven parts are held to 6, the deepest
    // heading level. A number closed by a bracket or a bare 1999 gives 0, meaning no section
    // number.
    for (const Case& c : {Case{"2 Methods", 1}, Case{"2. Methods", 1}, Case{"2.1 Counting", 2}, Case{"2.1. Counting", 2},
                          Case{"1.2.3.4.5.6.7 Deep", 6}, Case{"Methods", 0}, Case{"2) Methods", 0}, Case{"1999 was wet", 0}})
        EXPECT_EQ(PDFLayout::sectionNumberParts(QString::fromUtf8(c.text)), c.parts) << c.text;
}

// In ragged-right text a line near the column's edge ends wherever its words ran out, so at
// a column break only the punctuation tells: a sentence ended there ends the paragraph.
TEST(PDFBlockBuildingTests, RaggedColumnsBreakAtAFinishedSentence) {
    // Lines end between 430 and 466, three paragraphs a column: each end is seen three times
    // and so looks like one of the page's common edges.
    const double widths[] = {370, 394, 361, 387, 380, 358};
    auto column = [&](double x, const char* last) {
        std::vector<PDFLine> lines;
        double y = 100;
        for (int paragraph = 0; paragraph < 3; ++paragraph, y += 20) {
            for (double width : widths)
                lines.push_back(part("words of a ragged line that runs on and on", y += 12, width, x));
            lines.push_back(part(paragraph < 2 ? "ends here." : last, y += 12, paragraph < 2 ? 60 : 390, x));
        }
        return lines;
    };
    struct Case {
        const char* name;
        const char* leftFoot;
        bool ragged;
        int paragraphs;
    };
    // Three paragraphs a column make 6 when the left foot ends its sentence. When it breaks off,
    // the third paragraph on the left joins the first on the right, leaving 5.
    const std::vector<Case> cases{
        {"a ragged column's foot ends a sentence", "and ends its sentence at the column foot.", true, 6},
        {"a ragged column's foot breaks mid-sentence", "and breaks off at the foot of the column", true, 5},
    };
    for (const Case& c : cases) {
        std::vector<PDFLine> lines = column(72, c.leftFoot);
        for (PDFLine& l : column(500, "ends the right column."))
            lines.push_back(std::move(l));
        // The right column starts at 500 and its longest lines end at 894, so the page is made
        // 1000 wide to hold both.
        const PDFLayout layout({page(0, lines, QSizeF(1000, 792))}, {});
        EXPECT_EQ(layout.ragged, c.ragged) << c.name;
        DocumentBuilder builder;
        layout.blocks(builder);
        const QStringList blocks = described(std::move(builder).build());
        EXPECT_EQ(blocks.size(), c.paragraphs) << c.name << "\n" << blocks.join('\n').toStdString();
    }

    // Justified, the same full line at the foot carries its paragraph on (ParagraphsAcrossPagesAndColumns).
    std::vector<PDFLine> justified;
    for (int i = 0; i < 8; ++i)
        justified.push_back(full(i < 7 ? "A justified line that reaches the column edge" : "and ends its sentence at the foot.", 100 + 12.0 * i));
    justified.push_back(part("so the right column goes on with it.", 100, 300, 500));
    const PDFLayout layout({page(0, justified, QSizeF(1000, 792))}, {});
    EXPECT_FALSE(layout.ragged);
    DocumentBuilder builder;
    layout.blocks(builder);
    EXPECT_EQ(described(std::move(builder).build()).size(), 1);
}

// An item's depth is its marker's level among the list's, however far back it steps; what
// stands at an item's text edge is inside that item, and prose at the margin ends the list.
TEST(PDFBlockBuildingTests, ListLevelsFollowTheMarkersIndent) {
    // Bullets at 72, 90 and 108 set levels 0, 1 and 2, and "four" steps back two levels at once.
    // The fifth item's bullet is at 90 and its text edge at 100, so the lines at 100 belong to it.
    // After "six" at 72, text at 90 lies beyond that item's edge and falls outside, yet "seven"
    // still continues the list. Once prose at the margin has ended it, a bullet at 90 opens a new
    // list at level 0.
    const std::vector<Block> blocks = builtBlocks({page(0, {
        full("The kit for one day on the shore is short.", 100),
        part("\u2022 one", 124, 30),
        part("\u2022 two", 136, 30, 90),
        part("\u2022 three", 148, 40, 108),
        part("\u2022 four", 160, 35),
        part("\u2022 five", 172, 30, 90),
        part("more about the fifth, set at its text", 196, 190, 100),
        part("and on the line under it.", 208, 125, 100),
        part("\u2022 six", 232, 25),
        part("A paragraph indented past the text edge is no part of it.", 256, 300, 90),
        part("\u2022 seven", 280, 35),
        full("Plain text at the margin ends the list here.", 304),
        part("\u2022 eight opens a list of its own", 328, 160, 90),
    })});
    QStringList depths;
    for (const Block& block : blocks) {
        const Block::Kind& k = block.kind;
        // A list item shows its own depth, other blocks the depth of the item they stand in, and
        // "out" means the block belongs to no item.
        depths.append(k.is(Block::Kind::Case::listItem) ? "li" + QString::number(k.depth)
                      : k.listDepth                     ? "in" + QString::number(*k.listDepth)
                                                        : QString("out"));
    }
    EXPECT_EQ(depths, QStringList({"out", "li0", "li1", "li2", "li0", "li1", "in1", "li0", "out", "li0", "out", "li0"}))
        << described(blocks).join('\n').toStdString();
}

// A list broken by a column goes on at the same levels in the next one, where its indents stand
// elsewhere: an item's bullet finds its level, and a bullet no level has is one level deeper.
TEST(PDFBlockBuildingTests, ListLevelsGoOnInTheNextColumn) {
    struct Case {
        const char* name;
        std::vector<PDFLine> lines;
        QStringList blocks;
    };
    // The second column lies 248 points to the right, so 320 there matches 72 and 338 matches 90.
    // Compared directly with the old indents, both would look deeper than level 1. In the first
    // case the dash is already known as level 1; in the second it is new, and is placed one below
    // the round bullet. Both then return to level 0 at "four".
    const std::vector<Case> cases{
        {"broken inside the nested list",
         {part("\u2022 one", 600, 30), part("\u2013 two", 612, 30, 90), part("\u2013 three", 100, 40, 338),
          part("\u2022 four", 112, 35, 320)},
         {"li0: one", "li1: two", "li1: three", "li0: four"}},
        {"the nested list opens the next column",
         {part("\u2022 one", 612, 30), part("\u2013 two", 100, 30, 338), part("\u2013 three", 112, 40, 338),
          part("\u2022 four", 124, 35, 320)},
         {"li0: one", "li1: two", "li1: three", "li0: four"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(blocksOf({page(0, c.lines)}), c.blocks) << c.name;
}
