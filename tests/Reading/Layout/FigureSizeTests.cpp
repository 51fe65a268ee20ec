#include "Reading/Layout/FigureSize.h"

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
    EXPECT_EQ(FigureSize::embed(Embed::math, "a\n b \nc", 600, 30, 500, 240), 174);
    EXPECT_EQ(FigureSize::embed(Embed::math, " \n\t\n\u3000", 600, 30, 500, 240), 78);
    EXPECT_EQ(FigureSize::embed(Embed::math, "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk", 600, 30, 500, 240),
              500);
    const QString wide = "<svg viewBox=\"0 0 4000 10\"></svg>";
    const QString tall = "<svg viewBox=\"0 0 100 200\"></svg>";
    EXPECT_EQ(FigureSize::embed(Embed::html, wide, 600, 30, 750, 240), 30); // raised to a line
    EXPECT_EQ(FigureSize::embed(Embed::html, tall, 600, 30, 750, 240), 750);
    EXPECT_EQ(FigureSize::embed(Embed::html, tall, 300, 30, 750, 240), 600);
    EXPECT_EQ(FigureSize::embed(Embed::html, "<p>no drawing</p>", 600, 30, 750, 240), 240);
}
