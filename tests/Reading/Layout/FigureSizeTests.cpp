/*
 * Checks the arithmetic that decides how much room images and embedded blocks take, and the store
 * of heights reported for them. The image and embed cases fix a width, a cap and, for embeds, a
 * line height, then expect an exact result. An embed's estimate comes from its kind and source,
 * and a reported height takes its place; both are held between one line and the cap. The store's
 * test is one running sequence in which later checks rely on earlier writes, so its order matters.
 */
#include "Reading/Layout/FigureSize.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace lumera;

namespace {

ImageAsset asset(std::optional<double> width, std::optional<double> height,
                 std::optional<QString> file = QStringLiteral("a.png")) {
    return {QStringLiteral("a.png"), std::move(file), width, height};
}

} // namespace

TEST(FigureSize, Images) {
    EXPECT_EQ(FigureSize::image(asset(2000, 1000), 600, 750), QSizeF(600, 300));
    EXPECT_EQ(FigureSize::image(asset(100, 50), 600, 750), QSizeF(100, 50));
    // Fitting the height scales by 750/3000, which would leave a width of 0.75; the result is held
    // at 1 so that a thin image keeps some width.
    EXPECT_EQ(FigureSize::image(asset(3, 3000), 600, 750), QSizeF(1, 750));
    EXPECT_EQ(FigureSize::image(asset(2000, 1000, std::nullopt), 600, 750), std::nullopt);
    EXPECT_EQ(FigureSize::image(asset(2000, std::nullopt), 600, 750), std::nullopt);
    EXPECT_EQ(FigureSize::image(asset(0, 100), 600, 750), std::nullopt);
    EXPECT_EQ(FigureSize::image(std::nullopt, 600, 750), std::nullopt);
}

TEST(FigureSize, Embeds) {
    using Embed = Block::Embed;
    EXPECT_EQ(FigureSize::embed(Embed::mermaid, "graph TD", 600, 30, 500, 240), 240);
    EXPECT_EQ(FigureSize::embed(Embed::mermaid, "graph TD", 600, 30, 200, 240), 200);
    // These results fit 48 a line plus 30: three lines give 174, blank source counts as one line
    // and gives 78, and eleven lines would give 558 but stop at the cap of 500.
    EXPECT_EQ(FigureSize::embed(Embed::math, "a\n b \nc", 600, 30, 500, 240), 174);
    EXPECT_EQ(FigureSize::embed(Embed::math, " \n\t\n\u3000", 600, 30, 500, 240), 78);
    EXPECT_EQ(FigureSize::embed(Embed::math, "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk", 600, 30, 500, 240),
              500);
    // The view box gives the proportions: 600 * 10 / 4000 is only 1.5, while 600 * 200 / 100 is
    // 1200 and meets the cap. At a width of 300 the tall one needs 600, which fits.
    const QString wide = "<svg viewBox=\"0 0 4000 10\"></svg>";
    const QString tall = "<svg viewBox=\"0 0 100 200\"></svg>";
    EXPECT_EQ(FigureSize::embed(Embed::html, wide, 600, 30, 750, 240), 30); // raised to a line
    EXPECT_EQ(FigureSize::embed(Embed::html, tall, 600, 30, 750, 240), 750);
    EXPECT_EQ(FigureSize::embed(Embed::html, tall, 300, 30, 750, 240), 600);
    EXPECT_EQ(FigureSize::embed(Embed::html, "<p>no drawing</p>", 600, 30, 750, 240), 240);
}

TEST(FigureSize, AReportedHeightWinsOverTheEstimateWithinALineAndTheCap) {
    using Embed = Block::Embed;
    struct Case {
        Embed kind;
        double reported;
        double expected;
    };
    const Case cases[] = {
        {Embed::mermaid, 86, 86},   // smaller than the 240 estimate
        {Embed::math, 41, 41},      // smaller than the 78 estimate
        {Embed::html, 900, 500},    // capped at the most a figure may take
        {Embed::mermaid, 12, 30},   // raised to a line
    };
    for (const Case& c : cases)
        EXPECT_EQ(FigureSize::embed(c.kind, "x", 600, 30, 500, 240, c.reported), c.expected)
            << int(c.kind) << " reported " << c.reported;
}

TEST(FigureHeights, KeepsOneHeightPerKindSourceAndWholeWidth) {
    using Embed = Block::Embed;
    FigureHeights heights;
    EXPECT_TRUE(heights.empty());
    // Widths are cut down to whole points for the key, so 600.4 and 600.9 find the same entry and
    // 599 does not.
    EXPECT_TRUE(heights.set(Embed::mermaid, "graph LR; A-->B", 600.4, 85.2));
    EXPECT_EQ(heights.find(Embed::mermaid, "graph LR; A-->B", 600), 86); // whole points up
    EXPECT_EQ(heights.find(Embed::mermaid, "graph LR; A-->B", 600.9), 86);
    EXPECT_EQ(heights.find(Embed::mermaid, "graph LR; A-->B", 599), std::nullopt);
    EXPECT_EQ(heights.find(Embed::math, "graph LR; A-->B", 600), std::nullopt);
    EXPECT_EQ(heights.find(Embed::mermaid, "graph LR; A-->C", 600), std::nullopt);
    // The same height again is no news; a new one replaces it.
    EXPECT_FALSE(heights.set(Embed::mermaid, "graph LR; A-->B", 600, 86));
    EXPECT_TRUE(heights.set(Embed::mermaid, "graph LR; A-->B", 600, 120));
    EXPECT_EQ(heights.find(Embed::mermaid, "graph LR; A-->B", 600), 120);
    // Nothing unusable is kept.
    for (double bad : {0.0, -5.0, std::nan(""), double(INFINITY)})
        EXPECT_FALSE(heights.set(Embed::math, "x", 600, bad)) << bad;
    // The height is usable here, but the width has no whole point in it.
    EXPECT_FALSE(heights.set(Embed::math, "x", 0.5, 40));
    EXPECT_EQ(heights.find(Embed::math, "x", 600), std::nullopt);
}
