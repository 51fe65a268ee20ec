#include "Import/PDF/PDFLayout.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

// A monospaced line with characters 6 points wide, so its frame is 6 points per character.
PDFLine mono(const char* text, double x, double y, double size = 10) {
    PDFLine line;
    line.runs = {{QString::fromLatin1(text), size, Marks::code}};
    line.frame = QRectF(x, y, 6.0 * double(qstrlen(text)), size);
    line.size = size;
    return line;
}

} // namespace

TEST(CodeTextTests, IndentationAndGapsFromPositions) {
    EXPECT_EQ(PDFLayout::code({mono("def tide():", 72, 100), mono("return 12.4", 72 + 4 * 6, 112)}, 10),
              QStringLiteral("def tide():\n    return 12.4"));
    // Pieces side by side: 1.2 widths apart give one space, 3.4 widths three.
    EXPECT_EQ(PDFLayout::code({mono("left", 72, 100), mono("mid", 72 + 24 + 1.2 * 6, 100),
                               mono("right", 72 + 24 + 7.2 + 18 + 3.4 * 6, 100)},
                              10),
              QStringLiteral("left mid   right"));
    // Overlapping vertically but starting left of the row's end: a new row.
    EXPECT_EQ(PDFLayout::code({mono("abcdef", 72, 100), mono("xyz", 80, 101)}, 10),
              QStringLiteral("abcdef\n xyz"));
}

TEST(CodeTextTests, BlankRowsAndCharacterWidths) {
    // More than 0.9 of a line of white space between rows keeps one empty row.
    EXPECT_EQ(PDFLayout::code({mono("first", 72, 100), mono("second", 72, 119.1)}, 10),
              QStringLiteral("first\n\nsecond"));
    EXPECT_EQ(PDFLayout::code({mono("first", 72, 100), mono("second", 72, 118.9)}, 10),
              QStringLiteral("first\nsecond"));
    // Only short lines: no width sample, so 0.6 of the first line's size (6 points).
    EXPECT_EQ(PDFLayout::code({mono("ab", 72, 100), mono("cd", 84, 112)}, 10), QStringLiteral("ab\n  cd"));
    // Tiny type: the width is never below one point.
    PDFLine tiny = mono("abcd", 0, 0, 1);
    tiny.frame.setWidth(2);
    PDFLine next = mono("x", 3, 1.5, 1);
    EXPECT_EQ(PDFLayout::code({tiny, next}, 10), QStringLiteral("abcd\n   x"));
    EXPECT_EQ(PDFLayout::code({}, 10), QString());
}

TEST(CodeTextTests, Median) {
    EXPECT_EQ(PDFLayout::median({}), std::nullopt);
    EXPECT_EQ(PDFLayout::median({3, 1, 2}), 2);
    EXPECT_EQ(PDFLayout::median({4, 1, 3, 2}), 3);
}
