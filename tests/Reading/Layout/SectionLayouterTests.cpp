/*
 * Lays out small reading plans with Qt's real fonts and checks the boxes, lines, word rectangles
 * and token places that come back. Most cases go through the fixture's lay, which runs the
 * layouter and then expectSound, so a case states only what is particular to it. Expected
 * positions are worked out from the shared style, from ListMarker, or from a second layout or
 * engine, so that few numbers hang on the shapes of the installed fonts.
 */
#include "Reading/Layout/Engine.h"
#include "Reading/Layout/LayoutTestSupport.h"
#include "Reading/Layout/ListMarker.h"
#include "Reading/Layout/SectionLayouter.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>
#include <thread>

using namespace lumera;
using namespace lumera::PlanTest;
using Box = SectionLayout::Box;
using Kind = Box::Kind;

namespace {

// Limits far above the length of these documents, so that a plan stays in one section. Cases that
// index boxes by block number, or lay out section 0 alone, depend on that.
const ReadingPlan::Options oneSection{100000, 100000, 100000};

// Leaving out checked means the item is no task at all, which differs from a task whose checked is
// false.
Block item(QString text, int depth = 0, std::optional<int> ordinal = std::nullopt,
           std::optional<bool> checked = std::nullopt) {
    Block made = block(Block::Kind::listItem(depth, ordinal), std::move(text));
    made.checked = checked;
    return made;
}

// Without a file the image has nothing to show and lays out as a single line. The default size is
// twice as wide as it is high, so a 600 point column gives a picture 300 high.
Block image(QString alt, std::optional<QString> file, double width = 2000, double height = 1000) {
    Block made = block(Block::Kind::image(std::move(alt)));
    made.asset = ImageAsset{"pic.png", std::move(file), width, height};
    return made;
}

// What must hold in any text engine: places for every token, boxes and lines top to bottom
// without overlap, words left to right in reading order inside their lines.
void expectSound(const SectionLayout& layout, const ReadingPlan& plan) {
    // An ASSERT here leaves only this function, not the case that called it. It guards the lookups
    // below, which would otherwise read past the places or through an empty optional.
    ASSERT_EQ(layout.places.size(), size_t(layout.tokens.count()));
    for (int t = layout.tokens.lower; t < layout.tokens.upper; ++t) {
        const auto place = layout.place(t);
        ASSERT_TRUE(place) << "token " << t;
        const Box& box = layout.boxes[size_t(place->box)];
        EXPECT_TRUE(box.tokens.contains(t));
        EXPECT_EQ(place->line.has_value(), place->word.has_value());
        // Only word tokens in a text box must have a rectangle; other tokens there may have a
        // place with the box alone. The place must also lead back to the same token, since pointer
        // queries go from word to token and scrolling goes from token to rectangle.
        if (plan.tokens[size_t(t)].isWord() && box.text) {
            ASSERT_TRUE(place->line) << "word token " << t << " has no rectangle";
            EXPECT_TRUE(box.lines.contains(*place->line));
            EXPECT_EQ(layout.lines[size_t(*place->line)].words[size_t(*place->word)].token, t);
        }
        if (!box.text) {
            EXPECT_FALSE(place->line); // card tokens are box-only
        }
    }
    double bottom = 0;
    // The boxes' line ranges must tile the layout's lines in order, without gaps. A box without
    // lines still carries an empty range at the current position: after a text box with {0, 3} a
    // card has {3, 3}, and the next text box begins at 3.
    int nextLine = 0;
    for (size_t b = 0; b < layout.boxes.size(); ++b) {
        const Box& box = layout.boxes[b];
        EXPECT_GE(box.frame.top(), bottom);
        // Only a quote, code, table or image inside a list item starts in from the left.
        const bool inItem =
            !box.kind.isItem() && plan.document.blocks[size_t(box.block)].kind.listDepth;
        if (!inItem) {
            EXPECT_EQ(box.frame.x, 0);
        }
        EXPECT_GE(box.frame.x, 0);
        // An indent takes its space from the box's width and leaves the right edge on the column's
        // edge.
        EXPECT_EQ(box.frame.right(), layout.width);
        EXPECT_EQ(box.lines.lower, nextLine);
        nextLine = box.lines.upper;
        bottom = box.frame.bottom();
        EXPECT_EQ(box.blockID, plan.document.blocks[size_t(box.block)].id);
        for (int l = box.lines.lower; l < box.lines.upper; ++l) {
            const auto& line = layout.lines[size_t(l)];
            EXPECT_EQ(line.box, int(b));
            EXPECT_GE(line.rect.top(), box.frame.top());
            EXPECT_LE(line.rect.bottom(), box.frame.bottom());
            EXPECT_GE(line.baseline, line.rect.top());
            EXPECT_LE(line.baseline, line.rect.bottom());
        }
    }
    EXPECT_EQ(nextLine, int(layout.lines.size()));
    // The height ends with the last box; no gap is added below it.
    EXPECT_EQ(layout.height, layout.boxes.empty() ? 0 : layout.boxes.back().frame.bottom());
    double lineBottom = 0;
    // Kept across lines, unlike the right edge below, so tokens rise strictly through the whole
    // section. This also means that no token can have two rectangles, even when its word is broken
    // over several lines. Starting at -1 lets token 0 pass.
    int lastToken = -1;
    for (const auto& line : layout.lines) {
        EXPECT_GE(line.rect.top(), lineBottom);
        lineBottom = line.rect.bottom();
        double right = -1;
        for (const auto& word : line.words) {
            EXPECT_GT(word.token, lastToken);
            lastToken = word.token;
            // Neighbouring words may touch; the hundredth of a point only absorbs rounding in the
            // text engine's positions.
            EXPECT_GE(word.rect.left(), right - 0.01);
            right = word.rect.right();
            EXPECT_EQ(word.rect.top(), line.rect.top());
            EXPECT_EQ(word.rect.height, line.rect.height);
            EXPECT_EQ(word.sentence, plan.sentenceOf(word.token));
            // A box that owns a line must have a text frame, and its words stay within it. The
            // right side allows a whole point of overhang, the left side almost none.
            const LayoutRect& text = *layout.boxes[size_t(line.box)].textFrame;
            EXPECT_GE(word.rect.left(), text.left() - 0.01);
            EXPECT_LE(word.rect.right(), text.right() + 1);
        }
    }
}

class SectionLayouterTest : public ::testing::Test {
protected:
    // The application must exist before the first font is opened. Later cases find it already
    // running and return at once, as it lives until main resets it.
    void SetUp() override { LayoutTest::ensureApplication(); }

    // Gives no reported figure heights, so figures laid out here take their estimated height. A
    // case that reports heights, or that breaks a rule of expectSound on purpose, calls the
    // layouter itself.
    SectionLayout lay(const ReadingPlan& plan, double width = 600, int section = 0,
                      const BoxText::SentenceMarks& marks = {}) {
        SectionLayout made = SectionLayouter::layout(plan, section, s, width, marks);
        expectSound(made, plan);
        return made;
    }

    // The box must not be the first: with 0 the index before it would wrap around to a huge
    // number.
    static double gapBefore(const SectionLayout& layout, size_t box) {
        return layout.boxes[box].frame.top() - layout.boxes[box - 1].frame.bottom();
    }

    // GoogleTest makes a new fixture object for each case, so a change to the style in one case
    // cannot reach another. It is built before SetUp runs, which works because style() only fills
    // in names and numbers.
    LayoutStyle s = LayoutTest::style();
};

} // namespace

TEST_F(SectionLayouterTest, WidthsAndSectionsOutsideThePlan) {
    const ReadingPlan one = plan(paragraphs({30}));
    // Widths are cut down to whole points and are never less than one: 0.4 becomes 1, and 600.7
    // becomes 600.
    EXPECT_EQ(lay(one, 0.4).width, 1);
    EXPECT_EQ(lay(one, 600.7).width, 600);
    // The plan has only section 0, so these indices lie just before and just after it. The answer
    // is an empty layout that still carries the section asked for and the rounded width, and it
    // passes expectSound because no places match an empty token range.
    for (int section : {-1, 1}) {
        const SectionLayout empty = lay(one, 600.7, section);
        EXPECT_EQ(empty.section, section);
        EXPECT_EQ(empty.tokens, (IndexRange{0, 0}));
        EXPECT_EQ(empty.width, 600);
        EXPECT_EQ(empty.height, 0);
        EXPECT_TRUE(empty.boxes.empty() && empty.lines.empty() && empty.places.empty());
    }
    // Even one point wide, every word gets its place.
    lay(one, 1);
}

TEST_F(SectionLayouterTest, GapsBetweenBoxes) {
    const ReadingPlan doc = plan(document({
                                     paragraph("Alpha text here."),
                                     heading(2, "Head one"),
                                     paragraph("Beta text."),
                                     heading(2, "Head two"),
                                     heading(3, "Head three"),
                                     item("First."),
                                     item("Second."),
                                     paragraph("Gamma."),
                                     separator(),
                                     paragraph("Delta."),
                                     item("Third."),
                                     block(Block::Kind::paragraph()),
                                     paragraph("Epsilon."),
                                 }),
                                 oneSection);
    const SectionLayout layout = lay(doc);
    ASSERT_EQ(layout.boxes.size(), 12u); // the empty paragraph makes no box
    // One entry for each box after the first. A heading after text takes the larger of the two
    // gaps, 30 over 14, and what follows a heading sits 10 below it. A heading right after a
    // heading takes neither, but the plain 14. Only two items in a row come as close as 6. The
    // empty paragraph before the last box adds no second gap, so that entry is a single 14.
    const double expected[] = {std::max(s.paragraphGap, s.headingGap),
                               s.headingBelow,
                               std::max(s.paragraphGap, s.headingGap),
                               s.paragraphGap,
                               s.headingBelow,
                               s.itemGap,
                               s.paragraphGap,
                               s.paragraphGap,
                               s.paragraphGap,
                               s.paragraphGap,
                               s.paragraphGap};
    for (size_t b = 1; b < layout.boxes.size(); ++b)
        EXPECT_EQ(gapBefore(layout, b), expected[b - 1]) << "box " << b;
    EXPECT_EQ(layout.boxes[0].frame.top(), 0);
    // A separator takes up one line of height but owns no tokens, so it can never be the box of a
    // token's place.
    EXPECT_TRUE(layout.boxes[8].kind.is(Kind::Case::separator));
    EXPECT_EQ(layout.boxes[8].frame.height, s.line);
    EXPECT_TRUE(layout.boxes[8].tokens.isEmpty());
    EXPECT_EQ(layout.boxes[4].kind, Kind::heading(3));
}

TEST_F(SectionLayouterTest, HeadingRolesAndLineHeights) {
    // Heading line heights come from the font and not from the style, so the case asks an engine
    // of its own for them. The assertion below makes sure that the heading line really is taller
    // than the body's 28; otherwise the height checks could not tell the two apart.
    Engine engine(s);
    const double tall = engine.line(BoxText::Role::heading());
    ASSERT_GT(tall, s.line);
    // Reads the role of the box's first piece and returns it by value, so it can also be used on a
    // layout that is gone after the expression. The box must have text.
    const auto roleOf = [](const Box& box) { return box.text->pieces.front().role; };

    // The role does not follow from the heading's level alone. The same level 2 heading is a
    // subheading here, below a title that opens the section, but takes the full heading role
    // further down, where the section opens with text.
    const ReadingPlan opensWithTitle = plan(
        document({heading(1, "Title"), paragraph("Some text."), heading(2, "Part")}), oneSection);
    ASSERT_EQ(opensWithTitle.sections.size(), 1u);
    const SectionLayout titled = lay(opensWithTitle);
    ASSERT_EQ(titled.boxes.size(), 3u);
    EXPECT_EQ(roleOf(titled.boxes[0]), BoxText::Role::heading());
    EXPECT_EQ(roleOf(titled.boxes[2]), BoxText::Role::subheading());
    EXPECT_EQ(titled.lines[size_t(titled.boxes[0].lines.lower)].rect.height, tall);
    EXPECT_EQ(titled.lines[size_t(titled.boxes[1].lines.lower)].rect.height, s.line);
    EXPECT_EQ(titled.lines[size_t(titled.boxes[2].lines.lower)].rect.height,
              engine.line(BoxText::Role::subheading()));

    const ReadingPlan opensWithText =
        plan(document({paragraph("Some text."), heading(2, "Part")}), oneSection);
    EXPECT_EQ(roleOf(lay(opensWithText).boxes[1]), BoxText::Role::heading());
}

TEST_F(SectionLayouterTest, CalloutsAndQuotesAreInset) {
    const ReadingPlan doc =
        plan(document({
                 block(Block::Kind::quote(), "Note: keep the seeds dry and cool until the spring."),
                 block(Block::Kind::quote(), "A plain quotation."),
             }),
             oneSection);
    const SectionLayout layout = lay(doc, 300);
    // Room for the bar and the space after it: 3 + 14 = 17 points, which leaves 283 of the 300 for
    // the text.
    const double inset = s.quoteRule + s.quoteInset;
    const Box& callout = layout.boxes[0];
    EXPECT_TRUE(callout.kind.is(Kind::Case::callout));
    EXPECT_EQ(callout.kind.label, "Note");
    EXPECT_EQ(callout.textFrame->x, inset);
    EXPECT_EQ(callout.textFrame->width, 300 - inset);
    // The label is the first line of the callout's own text, not a separate box. Its word keeps
    // its token and can be found like any other, but the line has the label's height of 20 instead
    // of the body's 28.
    const auto& label = layout.lines[size_t(callout.lines.lower)];
    EXPECT_EQ(label.rect.height, s.calloutLabel);
    ASSERT_EQ(label.words.size(), 1u); // the label stands alone
    EXPECT_EQ(label.words[0].token, callout.tokens.lower);
    for (int l = callout.lines.lower + 1; l < callout.lines.upper; ++l)
        EXPECT_EQ(layout.lines[size_t(l)].rect.height, s.line);
    EXPECT_EQ(layout.boxes[1].kind, Kind::of(Kind::Case::quote));
    EXPECT_EQ(layout.boxes[1].textFrame->x, inset);
}

TEST_F(SectionLayouterTest, ListMarkersStandBesideTheirItems) {
    std::vector<Block> blocks;
    for (int i = 1; i <= 10; ++i)
        blocks.push_back(item(QStringLiteral("Item number %1.").arg(i), 0, i));
    blocks.push_back(item("Deep bullet.", 2));
    blocks.push_back(item("Done task.", 0, std::nullopt, true));
    const ReadingPlan doc = plan(document(blocks), oneSection);
    const SectionLayout layout = lay(doc);
    // The marker column depends on the width of a digit, so it is measured in the same body font
    // the layouter uses; another font would give another column for the two-digit numerals.
    const double digit = QFontMetricsF(SectionLayouter::font(s.body)).horizontalAdvance("0");
    const double column = ListMarker::column(s.body.size);

    const Box& first = layout.boxes[0];
    ASSERT_TRUE(first.kind.isItem());
    const auto& marker = first.kind.marker;
    EXPECT_EQ(marker.text, "1.");
    EXPECT_TRUE(marker.ordered);
    EXPECT_FALSE(marker.checked);
    EXPECT_EQ(marker.frame,
              (LayoutRect{0, first.frame.y,
                          ListMarker::width(0, doc.document.blocks, s.body.size, digit), s.line}));
    EXPECT_EQ(marker.baseline, layout.lines[size_t(first.lines.lower)].baseline);
    EXPECT_EQ(first.textFrame->x, marker.frame.right());
    // Item 10 sets the width that item 1 was given above, so the text of the whole list starts on
    // one edge.
    EXPECT_EQ(layout.boxes[9].kind.marker.text, "10.");
    EXPECT_EQ(layout.boxes[9].kind.marker.frame.width, marker.frame.width);

    const auto& deep = layout.boxes[10].kind.marker;
    EXPECT_EQ(deep.text, "\u25AA");
    EXPECT_EQ(deep.depth, 2);
    // Each depth moves the marker in by one column. At size 17 a column is 26 points, so the
    // marker at depth 2 starts at 52 and its text at 78.
    EXPECT_EQ(deep.frame.x, 2 * column);
    EXPECT_EQ(deep.frame.width, column);
    EXPECT_EQ(layout.boxes[10].textFrame->x, 3 * column);

    const auto& task = layout.boxes[11].kind.marker;
    // A task has no marker text; checked alone tells what to draw. It still takes up a column, so
    // its text lines up with that of a bullet.
    EXPECT_EQ(task.text, "");
    EXPECT_EQ(task.checked, true);
    EXPECT_FALSE(task.ordered);
    for (const Box& box : layout.boxes) // markers sit left of their text, on its first line
        EXPECT_LE(box.kind.marker.frame.right(), box.textFrame->x);
}

TEST_F(SectionLayouterTest, ASectionMayBeginInsideAnItem) {
    const QString sentences = prose(30, 6);
    // The limits are small enough to split this single item over several sections, which the
    // assertion below confirms. Its ordinal 4 at depth 1 reads "d.".
    const ReadingPlan doc = plan(document({item(sentences, 1, 4)}), {12, 4, 12});
    ASSERT_GE(doc.sections.size(), 2u);
    const SectionLayout opening = lay(doc, 400, 0);
    const SectionLayout later = lay(doc, 400, 1);
    const auto& starts = opening.boxes[0].kind.marker;
    // The later section repeats neither numeral nor bullet, as that would look like a new item.
    // The marker stays with empty text and the same width, so the text keeps its left edge from
    // one section to the next.
    const auto& continues = later.boxes[0].kind.marker;
    EXPECT_EQ(starts.text, "d.");
    EXPECT_EQ(continues.text, "");
    EXPECT_TRUE(continues.ordered);
    EXPECT_FALSE(continues.checked);
    EXPECT_EQ(continues.frame.width, starts.frame.width);
    EXPECT_EQ(later.boxes[0].textFrame->x, opening.boxes[0].textFrame->x);
}

TEST_F(SectionLayouterTest, AnItemsLaterParagraphsStartAtItsTextEdge) {
    std::vector<Block> blocks;
    for (int i = 1; i <= 9; ++i)
        blocks.push_back(item(QStringLiteral("Item number %1.").arg(i), 0, i));
    blocks.push_back(block(Block::Kind::paragraph(0), "More of the ninth item."));     // 9
    blocks.push_back(item("Tenth.", 0, 10));                                            // 10
    blocks.push_back(item("Nested.", 1));                                               // 11
    blocks.push_back(block(Block::Kind::paragraph(1), "More of the nested item."));    // 12
    blocks.push_back(block(Block::Kind::code(), "x = 1"));                             // 13
    blocks.push_back(block(Block::Kind::paragraph(0), "Back in the tenth item."));     // 14
    blocks.push_back(paragraph("After the list."));                                    // 15
    blocks.push_back(block(Block::Kind::paragraph(1), "A list paragraph with no item.")); // 16
    const ReadingPlan doc = plan(document(blocks), oneSection);
    const SectionLayout layout = lay(doc);
    // One box for each block, so the numbers beside the blocks above serve as box indices below.
    ASSERT_EQ(layout.boxes.size(), blocks.size());
    const double column = ListMarker::column(s.body.size);
    const auto textX = [&](size_t box) { return layout.boxes[box].textFrame->x; };

    // The tenth item's wider numeral widens the first: the paragraph between does not end
    // the list.
    EXPECT_EQ(layout.boxes[0].kind.marker.frame.width, layout.boxes[10].kind.marker.frame.width);
    EXPECT_GT(textX(0), column);
    struct Row {
        size_t box;
        double x;
    };
    // A paragraph with a list depth looks back for the item of that depth. Box 14 passes over the
    // code, the nested paragraph and the nested item to reach the tenth item at box 10. Box 16
    // follows a paragraph that ended the list, so it has no item to take an edge from and gets the
    // plain one for depth 1: one column of indent and one of marker, 2 * 26 = 52.
    for (const Row& row : {Row{9, textX(8)}, Row{12, textX(11)}, Row{14, textX(10)},
                           Row{15, 0.0}, Row{16, 2 * column}})
        EXPECT_EQ(textX(row.box), row.x) << "box " << row.box;

    const auto& under = layout.boxes[9].kind.marker;
    EXPECT_EQ(under.text, "");
    EXPECT_FALSE(under.checked);
    EXPECT_TRUE(under.ordered);
    EXPECT_EQ(under.depth, 0);
    EXPECT_EQ(layout.boxes[12].kind.marker.depth, 1);
    // Set apart from the items around it like any paragraph.
    EXPECT_EQ(gapBefore(layout, 9), s.paragraphGap);
    EXPECT_EQ(gapBefore(layout, 10), s.paragraphGap);
    // Without a paragraph between them a nested item keeps the small item gap, even though the
    // depth changes.
    EXPECT_EQ(gapBefore(layout, 11), s.itemGap);
    // The words follow the paragraph's edge.
    const auto& firstLine = layout.lines[size_t(layout.boxes[9].lines.lower)];
    // The line's rectangle starts at the indented edge too, not just its words, so anything placed
    // by the line lands beside the text.
    EXPECT_EQ(firstLine.rect.x, textX(8));
    EXPECT_GE(firstLine.words.front().rect.x, textX(8));
}

TEST_F(SectionLayouterTest, CodeQuotesTablesAndImagesInAnItemStartAtItsTextEdge) {
    Block inItem = image("A chart", QStringLiteral("chart.png"));
    // The image helper takes no depth, so it is set on the finished block.
    inItem.kind.listDepth = 0;
    std::vector<Block> blocks{
        item("Build it with the tools named below.", 0, 9),                          // 0
        block(Block::Kind::code(std::nullopt, 0), "make\nmake check\nmake install"), // 1
        block(Block::Kind::quote(0), "A quoted line inside the ninth item."),        // 2
        inItem,                                                                       // 3
        item("Tenth.", 0, 10),                                                        // 4
        item("Nested.", 1),                                                           // 5
        block(Block::Kind::code("sh", 1), "ls"),                                      // 6
        block(Block::Kind::quote(1), "Quoted in the nested item."),                   // 7
        Block{"", Block::Kind::table({{"Site", "Rock"}, {"North", "14"}}, 1), {}},   // 8
        block(Block::Kind::quote(), "A quote after the list."),                       // 9
        block(Block::Kind::code(), "after"),                                          // 10
    };
    const ReadingPlan doc = plan(document(blocks), oneSection);
    const SectionLayout layout = lay(doc);
    ASSERT_EQ(layout.boxes.size(), blocks.size());
    const auto edge = [&](size_t box) { return layout.boxes[box].textFrame->x; };
    struct Row {
        size_t box;
        double x;
    };
    // These rows compare the outer frame, not the text frame, because a quote's text starts
    // further in and a card need not have any. Boxes 1 to 3 belong to the ninth item, 6 to 8 to
    // the nested one, and 9 and 10 carry no depth and return to the left edge although a list came
    // just before.
    for (const Row& row : {Row{1, edge(0)}, Row{2, edge(0)}, Row{3, edge(0)}, Row{6, edge(5)},
                           Row{7, edge(5)}, Row{8, edge(5)}, Row{9, 0.0}, Row{10, 0.0}}) {
        const Box& box = layout.boxes[row.box];
        EXPECT_EQ(box.frame.x, row.x) << "box " << row.box;
        EXPECT_EQ(box.frame.width, 600 - row.x) << "box " << row.box;
    }
    // If the two edges were equal, the rows above could not show that a nested block follows the
    // nested item and not the outer one.
    EXPECT_GT(edge(5), edge(0));
    // The quote's bar stands at the edge, its words past the bar.
    const Box& quote = layout.boxes[2];
    EXPECT_EQ(quote.textFrame->x, edge(0) + s.quoteRule + s.quoteInset);
    EXPECT_EQ(quote.textFrame->right(), 600);
    for (int l = quote.lines.lower; l < quote.lines.upper; ++l)
        EXPECT_GE(layout.lines[size_t(l)].words.front().rect.x, quote.textFrame->x);
    // The image scales to the narrower column: as wide as the same image alone at that width.
    const double narrower = 600 - edge(0);
    const SectionLayout alone =
        lay(plan(document({image("A chart", QStringLiteral("chart.png"))}), oneSection), narrower);
    const Box& chart = layout.boxes[3];
    ASSERT_TRUE(chart.media);
    EXPECT_EQ(chart.media->x, edge(0));
    EXPECT_EQ(chart.media->width, alone.boxes[0].media->width);
    EXPECT_EQ(chart.media->height, alone.boxes[0].media->height);
    EXPECT_LT(chart.media->width, 600);
    // The token's rectangle is the picture itself, without the rest of the frame.
    EXPECT_EQ(layout.rect(chart.tokens.lower), chart.media);
}

TEST_F(SectionLayouterTest, Tables) {
    const ReadingPlan doc =
        plan(document({
                 table({{"Year", "Count"}}),
                 table({{"Year", "Count"}, {"2001", "4"}, {"2002", "5"}, {"2003", "6"}}),
                 table({{"Term", "Meaning"},
                        {"A remarkably long key that wraps onto several lines of the key column",
                         "Short text that still reads as prose in a sentence."},
                        {"", "A value whose key is missing, long enough to be prose text."}}),
             }),
             oneSection);
    const SectionLayout layout = lay(doc);
    const Box& headerOnly = layout.boxes[0];
    EXPECT_EQ(headerOnly.kind, Kind::table(Box::TableForm::grid));
    // A table with nothing but its header row is still a box, with an empty list of rows.
    EXPECT_EQ(headerOnly.frame.height, s.table.header);
    EXPECT_TRUE(headerOnly.rows.empty());

    const Box& grid = layout.boxes[1];
    EXPECT_EQ(grid.frame.height, s.table.header + 3 * s.table.row);
    ASSERT_EQ(grid.rows.size(), 3u);
    // Rows holds body rows only, so index 0 lies directly below the header.
    EXPECT_EQ(grid.rows[0], (LayoutRect{0, grid.frame.y + s.table.header, 600, s.table.row}));
    EXPECT_EQ(grid.rows[2].bottom(), grid.frame.bottom());
    // One point into the second body row, which answers as row 1 because rows count from 0 and
    // leave out the header. A row past the end, such as 99, gives the frame of the whole table
    // instead of failing.
    const QPointF secondRow(10, grid.rows[1].y + 1);
    EXPECT_EQ(layout.card(secondRow), (SectionLayout::Hit{grid.tokens.lower, 1}));
    EXPECT_EQ(layout.rect(grid.tokens.lower, 99), grid.frame);

    const Box& definitions = layout.boxes[2];
    // Long prose in the cells turns a two-column table into the definitions form, where rows grow
    // with their text. The header row is not among the rows here either, so three rows of cells
    // give two.
    EXPECT_EQ(definitions.kind, Kind::table(Box::TableForm::definitions));
    ASSERT_EQ(definitions.rows.size(), 2u);
    // The long key and not the short value makes this row tall. Row heights are whole multiples of
    // the table's line height, which the next check confirms by a remainder of 0.
    EXPECT_GE(definitions.rows[0].height, 3 * s.table.line); // the key wraps at 160 points
    EXPECT_EQ(std::fmod(definitions.rows[0].height, s.table.line), 0);
    EXPECT_EQ(definitions.rows[1].y - definitions.rows[0].bottom(), s.table.rowGap);
    EXPECT_EQ(definitions.rows[1].height, s.table.line);
    // The row gap stands between rows only; nothing follows the last one.
    EXPECT_EQ(definitions.frame.height, definitions.rows[1].bottom() - definitions.frame.y);
}

TEST_F(SectionLayouterTest, CodeFiguresAndImages) {
    const ReadingPlan doc =
        plan(document({
                 block(Block::Kind::code(), "one\ntwo\nthree"),
                 block(Block::Kind::code(), "one\ntwo\nthree\n"),
                 block(Block::Kind::code(), "ls -la"),
                 image("A river", std::nullopt),
                 image("A river", QStringLiteral("river.png")),
                 image("", QStringLiteral("thin.png"), 3, 3000),
                 block(Block::Kind::embed(Block::Embed::mermaid), "graph TD; A-->B"),
             }),
             oneSection);
    const SectionLayout layout = lay(doc);
    ASSERT_EQ(layout.boxes.size(), 7u);
    // Padding stands both above and below the code, so it counts twice in the height.
    const double code = 2 * s.codeBlock.padding;
    EXPECT_EQ(layout.boxes[0].kind, Kind::code(false));
    EXPECT_EQ(layout.boxes[0].frame.height, 3 * s.codeBlock.line + code);
    // The newline at the end opens a fourth, empty line, which is counted and not trimmed.
    EXPECT_EQ(layout.boxes[1].frame.height, 4 * s.codeBlock.line + code);
    EXPECT_EQ(layout.boxes[2].kind, Kind::code(true));

    // Without a file there is no picture to place, so the box is one line high and has no media
    // rectangle.
    EXPECT_EQ(layout.boxes[3].frame.height, s.line);
    EXPECT_FALSE(layout.boxes[3].media);
    const Box& sized = layout.boxes[4];
    // 2000 by 1000 scaled to the 600 point column is 600 * 1000 / 2000 = 300 high, and the frame
    // adds one line of 28 below it.
    EXPECT_EQ(sized.media, (LayoutRect{0, sized.frame.y, 600, 300}));
    EXPECT_EQ(sized.frame.height, 300 + s.line);
    EXPECT_EQ(layout.rect(sized.tokens.lower), sized.media);
    const Box& thin = layout.boxes[5];
    // The height is capped at 1.25 times the column, 1.25 * 600 = 750. Keeping the proportions
    // would then make the width 3 * 750 / 3000 = 0.75, which is raised to 1 so that the picture
    // does not vanish.
    EXPECT_EQ(thin.media, (LayoutRect{0, thin.frame.y, 1, 750}));

    const Box& diagram = layout.boxes[6];
    // Without a reported height the diagram gets the smaller of the cap and the style's figure
    // height: 750 against 240, so 240.
    EXPECT_EQ(diagram.frame.height, std::min(std::floor(s.figureCap * 600), s.figureHeight));
    EXPECT_EQ(diagram.media, (LayoutRect{0, diagram.frame.y, 600, diagram.frame.height}));
    // Cards carry no text and no lines, which is why their tokens have a place with a box only.
    for (const Box& box : layout.boxes) {
        EXPECT_FALSE(box.text);
        EXPECT_TRUE(box.lines.isEmpty());
    }
}

TEST_F(SectionLayouterTest, AFigureTakesTheHeightItsPageReportedAndWhatFollowsMovesUp) {
    const QString diagram = QStringLiteral("graph LR; A-->B");
    const ReadingPlan doc = plan(document({paragraph("Before the figure."),
                                           block(Block::Kind::embed(Block::Embed::mermaid), diagram),
                                           paragraph("After the figure.")}),
                                 oneSection);
    const SectionLayout estimated = lay(doc);
    // Heights are looked up by the kind of figure, its source and the column width together, so
    // the diagram string here must be the same as the block's text.
    FigureHeights reported;
    reported.set(Block::Embed::mermaid, diagram, 600, 90);
    // A height reported at another width is not this column's.
    reported.set(Block::Embed::mermaid, diagram, 400, 40);
    // The fixture's lay has no parameter for reported heights, so the layouter is called directly
    // and the general checks are run by hand.
    const SectionLayout measured = SectionLayouter::layout(doc, 0, s, 600, {}, &reported);
    expectSound(measured, doc);
    ASSERT_EQ(measured.boxes.size(), 3u);
    const Box& figure = measured.boxes[1];
    EXPECT_EQ(figure.frame.height, 90);
    EXPECT_EQ(figure.media, (LayoutRect{0, figure.frame.y, 600, 90}));
    // The estimate is 240, so 150 points are gained. Everything below the figure must move up by
    // just that much: the next box, the baselines in it and the end of the section.
    const double gained = estimated.boxes[1].frame.height - 90;
    EXPECT_EQ(measured.boxes[2].frame.y, estimated.boxes[2].frame.y - gained);
    EXPECT_EQ(measured.height, estimated.height - gained);
    EXPECT_EQ(measured.lines.back().baseline, estimated.lines.back().baseline - gained);
}

TEST_F(SectionLayouterTest, AWordLongerThanTheLineIsCutAtTheLineEnd) {
    const QString longWord(60, u'm');
    const ReadingPlan doc = plan(document({paragraph("go " + longWord + " now")}), oneSection);
    const SectionLayout layout = lay(doc, 120);
    ASSERT_GE(layout.lines.size(), 3u);
    // Token 1 is the long word, between "go" and "now".
    const auto line = layout.lineIndexContaining(1);
    ASSERT_TRUE(line);
    // The word is the last on the line it starts on, and its rectangle stops at the line's end.
    // The rest of it runs on over the following lines without a rectangle there, so a line may
    // hold text and yet list no words for it.
    const auto& words = layout.lines[size_t(*line)].words;
    EXPECT_EQ(words.back().token, 1);
    const auto& laid = layout.lines[size_t(*line)];
    EXPECT_NEAR(words.back().rect.right(), laid.rect.right(), 0.5);
    int rects = 0; // one rectangle only, on the line the word starts on
    for (const auto& each : layout.lines)
        for (const auto& word : each.words)
            rects += word.token == 1;
    EXPECT_EQ(rects, 1);
}

TEST_F(SectionLayouterTest, DrawingTheBoxTextReproducesItsLines) {
    // The blocks cover what changes the text of a box: a wrapping heading, a callout with its
    // label, an item behind a marker, and runs in bold, links and code.
    std::vector<Block> blocks{heading(2, "A heading that runs long enough to wrap twice over"),
                              block(Block::Kind::quote(), "Tip: " + prose(40, 9)),
                              item("Lead words. " + prose(50, 12), 0, 1)};
    blocks.push_back(LayoutTest::withRuns(
        Block::Kind::paragraph(),
        {lumera::Run{"Some ", {}, {}},
         lumera::Run{"bold and linked", Marks{Marks::strong, Marks::link}, {}},
         lumera::Run{" words with ", {}, {}}, lumera::Run{"code()", Marks::code, {}},
         lumera::Run{" and a claim. Then more words follow here.", {}, {}}}));
    const ReadingPlan doc = plan(document(blocks), oneSection);
    // The narrow column makes the text wrap, and the mark is set on the first sentence, which
    // belongs to the heading.
    const SectionLayout layout = lay(doc, 330, 0, {{doc.sentences.front().index, "changed"}});
    Engine canvas(s);
    for (const Box& box : layout.boxes) {
        ASSERT_TRUE(box.text);
        // Drawing starts from the stored box text and must use the text frame's width, not the
        // frame's, or an inset box would break its lines at other words than the layout did.
        const auto redrawn =
            canvas.lay(SectionLayouter::attributedString(*box.text, s), box.textFrame->width);
        ASSERT_EQ(int(redrawn.lines.size()), box.lines.count());
        for (size_t i = 0; i < redrawn.lines.size(); ++i) {
            const auto& line = layout.lines[size_t(box.lines.lower) + i];
            // The engine counts from the corner of its own text, so its lines are moved by the
            // text frame's origin before comparing. They must match exactly: otherwise highlights
            // and pointer hits, which use the stored rectangles, would drift away from the drawn
            // words.
            LayoutRect moved = redrawn.lines[i].rect;
            moved.x += box.textFrame->x;
            moved.y += box.textFrame->y;
            EXPECT_EQ(moved, line.rect);
            EXPECT_EQ(redrawn.lines[i].baseline + box.textFrame->y, line.baseline);
        }
    }
    // The claim mark is part of the first box's text.
    bool marked = false;
    for (const auto& piece : layout.boxes[0].text->pieces)
        marked = marked || piece.role.is(BoxText::Role::Case::mark);
    EXPECT_TRUE(marked);
}

TEST_F(SectionLayouterTest, EveryWordAnswersItsPointer) {
    std::vector<Block> blocks;
    // The mix varies by index: items alternate between depth 0 and 1, and a table follows parts 0,
    // 3 and 6, so that cards stand between the lines of text.
    for (int i = 0; i < 8; ++i) {
        blocks.push_back(heading(2, QStringLiteral("Part %1").arg(i)));
        blocks.push_back(paragraph(prose(70, 11)));
        blocks.push_back(item(prose(15, 8), i % 2, i));
        if (i % 3 == 0) blocks.push_back(table({{"a", "b"}, {"1", "2"}}));
    }
    const ReadingPlan doc = plan(document(blocks), {200, 50, 400});
    ASSERT_GE(doc.sections.size(), 2u);
    for (int section = 0; section < int(doc.sections.size()); ++section)
        for (double width : {180.0, 600.0}) {
            const SectionLayout layout = lay(doc, width, section);
            for (const auto& line : layout.lines)
                for (const auto& word : line.words) {
                    // A rectangle without width covers no point, so its centre cannot find the
                    // word.
                    if (word.rect.width <= 0) continue;
                    const QPointF centre = word.rect.toRectF().center();
                    EXPECT_EQ(layout.word(centre), word.token);
                    EXPECT_EQ(layout.nearestWord(centre), word.token);
                }
            // The reading line and the scroll back agree.
            const SectionExtent extent{layout.height, 500, 40, 200};
            // Takes every seventeenth token, words and cards alike.
            for (int t = layout.tokens.lower; t < layout.tokens.upper; t += 17) {
                const double y = layout.top(t, extent);
                // Near either end the scroll position is clamped, so the token no longer sits on
                // the reading line and the round trip cannot hold.
                if (extent.atTop(y) || extent.atEnd(y)) continue;
                // Compared with the token found at the rectangle's top and not with t itself,
                // because a height can only name a line's first token, while t may stand further
                // along that line.
                EXPECT_EQ(layout.token(extent.line(y)), layout.token(layout.rect(t)->top()));
            }
        }
}

TEST_F(SectionLayouterTest, ATokenWithoutTextHasABoxOnlyPlace) {
    ReadingPlan doc = plan(document({paragraph("one two three")}), oneSection);
    doc.tokens[1].range.length = 0; // its text gives no piece, so no range in the box text
    // Called without the fixture's lay, because expectSound demands a rectangle for each word
    // token in a text box and this token has none.
    const SectionLayout layout = SectionLayouter::layout(doc, 0, s, 600, {});
    EXPECT_EQ(layout.place(1), (SectionLayout::Place{0, std::nullopt, std::nullopt}));
    // With no rectangle of its own the token answers with its box's frame, so scrolling to it
    // still arrives at the right paragraph. Its neighbours on both sides keep their lines.
    EXPECT_EQ(layout.rect(1), layout.boxes[0].frame);
    EXPECT_TRUE(layout.place(0)->line);
    EXPECT_TRUE(layout.place(2)->line);
}

TEST_F(SectionLayouterTest, LayoutsOnSeparateThreadsAgree) {
    const ReadingPlan doc = plan(document({heading(2, "Title of the part"),
                                           paragraph(prose(200, 13)), item(prose(30, 10), 0, 1)}),
                                 oneSection);
    const SectionLayout here = SectionLayouter::layout(doc, 0, s, 420, {});
    // Sized before the threads start, so the elements do not move while each thread writes its own
    // one. The plan and the style are shared but only read.
    std::vector<SectionLayout> there(4);
    std::vector<std::thread> threads;
    for (auto& result : there)
        threads.emplace_back([&] { result = SectionLayouter::layout(doc, 0, s, 420, {}); });
    // All threads are joined before a result is read, and before the values they refer to go out
    // of scope.
    for (auto& thread : threads)
        thread.join();
    // Equality is exact, with no tolerance: a layout must not depend on the thread that made it.
    for (const auto& result : there)
        EXPECT_EQ(result, here);
}
