#include "Import/PDF/PDFGutter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace lumera::PDFPageReader;

namespace {

// One text line's glyphs: `words` words of `letters` letters, 5 points a letter and 3.3
// between words, from `left`, 10 points tall.
std::vector<QRectF> gutterWords(double left, double y, int words, int letters = 5) {
    std::vector<QRectF> glyphs;
    double x = left;
    for (int w = 0; w < words; ++w, x += 3.3)
        for (int l = 0; l < letters; ++l, x += 5)
            glyphs.push_back({x, y, 5, 10});
    return glyphs;
}

// `rows` lines of two justified columns, 194.8 points wide each (72 to 266.8), `gap` points
// apart; each line is given as the text layer ran it, both columns' glyphs together.
std::vector<std::vector<QRectF>> gutterColumns(int rows, double gap) {
    std::vector<std::vector<QRectF>> lines;
    for (int r = 0; r < rows; ++r) {
        std::vector<QRectF> line = gutterWords(72, 100 + 12.0 * r, 7);
        const std::vector<QRectF> right = gutterWords(266.8 + gap, 100 + 12.0 * r, 7);
        line.insert(line.end(), right.begin(), right.end());
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace

TEST(GutterTests, NarrowGuttersFromGlyphs) {
    struct Case {
        const char* name;
        std::vector<std::vector<QRectF>> lines;
        std::optional<double> gutter; // its middle
    };
    std::vector<std::vector<QRectF>> titled = gutterColumns(20, 10);
    titled.insert(titled.begin(), gutterWords(200, 60, 4, 6)); // a title over both columns
    std::vector<std::vector<QRectF>> single;
    for (int r = 0; r < 30; ++r) // word gaps fall anywhere on a page of one column
        single.push_back(gutterWords(72 + (r % 4) * 2.0, 100 + 12.0 * r, 16 - r % 3, 5 + r % 2));
    const std::vector<Case> cases{
        {"a gutter of one em", gutterColumns(20, 10), 266.8 + 5},
        {"a wide gutter", gutterColumns(20, 30), 266.8 + 15},
        {"a title crossing it", titled, 266.8 + 5},
        {"a gutter no wider than a word space", gutterColumns(20, 3.3), std::nullopt},
        {"nine lines", gutterColumns(9, 10), std::nullopt},
        {"one column", single, std::nullopt},
        {"no lines", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Gutter> found = gutter(c.lines);
        ASSERT_EQ(found.has_value(), c.gutter.has_value()) << c.name;
        if (!found) continue;
        EXPECT_NEAR(found->x, *c.gutter, 1) << c.name;
        EXPECT_NEAR(found->rightColumn, 2 * *c.gutter - 266.8, 0.01) << c.name;
    }
}

TEST(GutterTests, ManyTitlesCrossingLeaveOneColumn) {
    // More than one line in seven crossing the gap: the page is of one column with a gap in
    // some of its lines.
    std::vector<std::vector<QRectF>> lines = gutterColumns(12, 10);
    for (int r = 0; r < 3; ++r)
        lines.push_back(gutterWords(72, 400 + 12.0 * r, 17));
    EXPECT_FALSE(gutter(lines));
}

TEST(GutterTests, GlyphsFarOffThePageOrNotANumber) {
    // A hostile page: candidates stay few however wide it claims to be, and boxes that are
    // not numbers take no part.
    std::vector<std::vector<QRectF>> lines = gutterColumns(20, 10);
    lines.push_back({QRectF(1e12, 100, 5, 10)});
    EXPECT_FALSE(gutter(lines));
    lines = gutterColumns(20, 10);
    lines.front().push_back(QRectF(std::nan(""), 100, 5, 10));
    lines.back().push_back(QRectF(std::numeric_limits<double>::infinity(), 100, 5, 10));
    const std::optional<Gutter> found = gutter(lines);
    ASSERT_TRUE(found);
    EXPECT_NEAR(found->x, 266.8 + 5, 1);
}
