/*
 * Checks which steps InlineFrame::steps makes of a block: one label for a figure or image, whole
 * lines for short code, and timed frames for the rows of a prose table. Blocks of other kinds must
 * give an empty list. The tests build blocks with small helpers, then compare the words, pin,
 * style and seconds of the steps.
 */
#include "Reading/BlockShape.h"
#include "Reading/InlineFrame.h"
#include "Reading/ReadingFrames.h"
#include "ReadingPlanTestSupport.h"

#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::PlanTest;
using Style = InlineFrame::Style;

namespace {

Block codeBlock(QString text, std::optional<QString> language = std::nullopt) {
    return block(Block::Kind::code(std::move(language)), std::move(text));
}

// Collects the pins in step order, so one comparison checks both the number of steps and their
// labels.
std::vector<QString> pins(const std::vector<InlineFrame>& steps) {
    std::vector<QString> result;
    for (const auto& step : steps)
        result.push_back(step.pin);
    return result;
}

} // namespace

TEST(InlineFrameTests, figuresAndImagesShowOneLabel) {
    const struct {
        Block block;
        QString word;
    } cases[] = {
        {block(Block::Kind::embed(Block::Embed::math), "x^2"), "Math"},
        {block(Block::Kind::embed(Block::Embed::mermaid), "graph TD"), "Diagram"},
        {block(Block::Kind::embed(Block::Embed::html), "<svg/>"), "Figure"},
        {block(Block::Kind::image("")), QStringLiteral("Image \u00B7 no description")},
        {block(Block::Kind::image("A red door")), QStringLiteral("Image \u00B7 A red door")},
    };
    for (const auto& c : cases) {
        // Two very different speeds must give the same step, so a label's time does not depend on
        // the reading speed.
        for (int wpm : {150, 900}) {
            const auto steps = InlineFrame::steps(c.block, wpm);
            ASSERT_EQ(steps.size(), 1u) << c.word.toStdString();
            EXPECT_EQ(steps[0], (InlineFrame{{c.word}, 0, {}, QString(), Style::label, 0.9}));
        }
    }
}

TEST(InlineFrameTests, commandLinesShowWholeWithTheirPlace) {
    const auto steps = InlineFrame::steps(codeBlock("  ls -la  \ncd /tmp"), 300);
    ASSERT_EQ(steps.size(), 2u);
    // The spaces around the command are trimmed, while the one inside it stays, and the whole line
    // is a single word of the step.
    EXPECT_EQ(steps[0].words, std::vector<QString>{"ls -la"});
    EXPECT_EQ(steps[0].marks, std::vector<Marks>{Marks::code});
    EXPECT_EQ(steps[0].style, Style::whole);
    EXPECT_EQ(pins(steps), (std::vector<QString>{QStringLiteral("Code \u00B7 1 of 2"),
                                                 QStringLiteral("Code \u00B7 2 of 2")}));
    // One line: the label alone; the language stands for "Code"; blank lines are no steps.
    EXPECT_EQ(pins(InlineFrame::steps(codeBlock("make"), 300)), std::vector<QString>{"Code"});
    // The second line holds only a space and a tab. One step is left, so the pin has no "1 of 2".
    EXPECT_EQ(pins(InlineFrame::steps(codeBlock("make\n \t ", "sh"), 300)), std::vector<QString>{"sh"});
    // More than two lines (an empty one counts) make code, which has no steps.
    EXPECT_TRUE(InlineFrame::steps(codeBlock("  ls -la  \n\ncd /tmp"), 300).empty());
    EXPECT_TRUE(InlineFrame::steps(codeBlock("a\nb\nc"), 300).empty());
}

TEST(InlineFrameTests, commandLineSecondsGrowWithLengthAboveAFloor) {
    // At 300 words a minute a word takes 60 / 300 = 0.2 seconds. The rows fit one word per 6
    // characters and at least one word: 12 characters count as 2, 9 as 1.5 and 3 as 1. The first
    // row gives 0.52 seconds, above the floor of 0.4.
    const struct {
        QString line;
        double seconds;
    } cases[] = {
        {"make install", 2 * 0.2 * 1.3}, // 12 characters
        {"pwd", 0.4},                    // 1 × 0.2 × 1.3 = 0.26, raised to the floor
        {"abcdefghi", 0.4},              // 1.5 × 0.2 × 1.3 = 0.39
    };
    for (const auto& c : cases) {
        const auto steps = InlineFrame::steps(codeBlock(c.line), 300);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_DOUBLE_EQ(steps[0].seconds, c.seconds) << c.line.toStdString();
    }
}

TEST(InlineFrameTests, proseTableRowsPlayAsFrames) {
    // The first row is the header and is not counted, which leaves three rows. "Boil" has one cell
    // more than the header, and that cell must be read too.
    const Block table = PlanTest::table({
        {"Step", "What happens"},
        {"Boil", "The water boils.", "Wait."},
        {"Lonely"},
        {"Pour", "Pour it slowly over the leaves and let them steep."},
    });
    // The rest of the test means something only if the table is classed as prose; a table of short
    // numbers gets no steps.
    ASSERT_TRUE(BlockShape(table).is(BlockShape::Case::proseTable));
    const auto steps = InlineFrame::steps(table, 300);
    ASSERT_FALSE(steps.empty());
    // Row 2 has one cell: no steps, but it counts in n.
    std::vector<QString> seen;
    for (const auto& step : steps) {
        EXPECT_EQ(step.style, Style::frame);
        EXPECT_EQ(step.marks.size(), step.words.size());
        // A row can play as several frames with the same pin, so repeats in a row are dropped and
        // one pin per row remains.
        if (seen.empty() || seen.back() != step.pin) seen.push_back(step.pin);
    }
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("Boil \u00B7 1 of 3"),
                                          QStringLiteral("Pour \u00B7 3 of 3")}));
    // The row's other cells are read as one text joined by " · ".
    const auto boil =
        ReadingFrames::frames(QStringLiteral("The water boils. \u00B7 Wait."), 300, 0.4);
    // The frames of "Boil" come first in steps, followed by those of "Pour". This check keeps
    // steps[i] within bounds in the loop.
    ASSERT_GE(steps.size(), boil.size());
    for (std::size_t i = 0; i < boil.size(); ++i) {
        EXPECT_EQ(steps[i].words, boil[i].words);
        EXPECT_EQ(steps[i].seconds, boil[i].seconds);
        EXPECT_EQ(steps[i].head, boil[i].head);
    }

    EXPECT_TRUE(InlineFrame::steps(PlanTest::table({{"Only", "a header"}}), 300).empty());
}

TEST(InlineFrameTests, otherBlocksHaveNoSteps) {
    for (const Block& other :
         {paragraph("Plain words."), heading(2, "Title"), separator(),
          PlanTest::table({{"n", "x"}, {"1", "2"}, {"3", "4"}}), codeBlock("a\nb\nc")})
        EXPECT_TRUE(InlineFrame::steps(other, 300).empty());
}
