/*
 * Pins the numbers and font names that pageLayoutStyle derives from the page inputs, and the line
 * height that pageLine gives. The style tests start from inputs(), change what they are about and
 * compare exact figures, so a changed ratio or rounding rule shows up as a failed number. No state
 * is shared between the tests.
 */
#include "reader/PageStyle.h"

#include <gtest/gtest.h>

namespace lumera {
namespace {

PageStyleInputs inputs(double size, bool wide) {
    PageStyleInputs in;
    in.readingSize = size;
    in.wideSpacing = wide;
    in.regular = QStringLiteral("SourceSerif4Roman-Regular");
    // Bold names the same face as regular, so the strong style can be told from plain text by
    // nothing but the weight added to its name.
    in.bold = QStringLiteral("SourceSerif4Roman-Regular");
    in.italic = QStringLiteral("SourceSerif4Italic-Italic");
    in.codeFace = QStringLiteral(".system-mono");
    in.headingSize = size + 3;
    in.subheadingSize = size;
    return in;
}

TEST(PageStyle, MeasuresFollowTheReadingSizeAndSpacing) {
    struct Case {
        double size;
        bool wide;
        double line;
        double tracking;
        double itemGap;
    };
    const Case cases[] = {
        {15, false, 24, 0, 7},
        {15, true, 29, 0.6, 7},
        {17, true, 32, 0.7, 8},
        {12, false, 20, 0, 5},
    };
    for (const Case& c : cases) {
        const LayoutStyle style = pageLayoutStyle(inputs(c.size, c.wide));
        const auto label = QStringLiteral("%1 %2").arg(c.size).arg(c.wide).toStdString();
        EXPECT_EQ(style.line, c.line) << label;
        // Gaps are not rounded: a line of 29 must give exactly 14.5 here and 7.25 below a heading.
        EXPECT_EQ(style.paragraphGap, c.line / 2) << label;
        EXPECT_EQ(style.headingGap, c.line / 2) << label;
        EXPECT_EQ(style.headingBelow, c.line / 4) << label;
        EXPECT_DOUBLE_EQ(style.body.tracking, c.tracking) << label;
        EXPECT_EQ(style.itemGap, c.itemGap) << label;
        EXPECT_EQ(style.code.size, c.size - 1.5) << label;
    }
}

TEST(PageStyle, HeadingsTakeTheTextStylesSizeAndTracking) {
    const LayoutStyle style = pageLayoutStyle(inputs(15, false));
    EXPECT_EQ(style.heading.size, 18);
    // Tracking grows with the size: 18 times -0.006 is -0.108, and 15 times -0.006 is -0.09 for
    // the subheading.
    EXPECT_NEAR(style.heading.tracking, -0.108, 1e-12);
    EXPECT_EQ(style.subheading.size, 15);
    EXPECT_NEAR(style.subheading.tracking, -0.09, 1e-12);
}

TEST(PageStyle, OnlyTheVariablePageFacesTakeTheBoldWeight) {
    PageStyleInputs in = inputs(15, false);
    LayoutStyle style = pageLayoutStyle(in);
    EXPECT_EQ(style.strong.name, "SourceSerif4Roman-Regular@620");
    EXPECT_EQ(style.strongEmphasis.name, "SourceSerif4Italic-Italic@620");
    EXPECT_EQ(style.emphasis.name, "SourceSerif4Italic-Italic") << "plain italic has no weight";
    // These names must come back unchanged, and the italic face then serves for bold italic too.
    in.bold = QStringLiteral("Literata-SemiBold");
    in.italic = QStringLiteral("Literata-Italic");
    style = pageLayoutStyle(in);
    EXPECT_EQ(style.strong.name, "Literata-SemiBold");
    EXPECT_EQ(style.strongEmphasis.name, "Literata-Italic");
}

TEST(PageStyle, TableLineHasAFloorAndRoundsUp) {
    struct Case {
        double measured;
        double line;
    };
    // 17.2 is lifted to the floor of 21 instead of becoming 18, 22.1 goes up to 23, and 24 is
    // already whole.
    for (const Case& c : {Case{17.2, 21}, Case{22.1, 23}, Case{24, 24}}) {
        PageStyleInputs in = inputs(15, false);
        in.tableLine = c.measured;
        EXPECT_EQ(pageLayoutStyle(in).table.line, c.line) << c.measured;
    }
}

TEST(PageStyle, ANonFiniteSizeGivesNoNonsenseLine) {
    EXPECT_EQ(pageLine(std::nan(""), false), 0);
    EXPECT_EQ(pageLine(15, false), 24);
}

} // namespace
} // namespace lumera
