/*
 * Checks page geometry and the text rules of PDF import by calls on plain values, with no PDF file
 * read. PageSpace is tried both ways, from page coordinates with y upwards to displayed ones with
 * y downwards and back. The static rules of PDFPageReader are compared with tables of expected
 * results, and the last test covers the records that carry lines and tables. The tests share no
 * state.
 */
#include "Import/PDF/PDFPageReader.h"
#include "Import/PDF/PageSpace.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

// A failure is reported at these lines and not at the caller's, so the what text has to tell which
// case it was.
void expectPoint(QPointF actual, QPointF expected, const char* what) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
}

} // namespace

TEST(PageSpaceTests, RotationsMapCornersBothWays) {
    struct Case {
        QRectF crop;
        int rotation;
        QSizeF size;
        QPointF pdf;
        QPointF displayed;
        const char* what;
    };
    // A quarter turn swaps width and height: the 612 by 792 page turned by 90 is 792 by 612, and
    // its top-left (0, 792) lands at (792, 0). In the last row the box starts at (30, 40), so that
    // point is displayed at (0, 700), relative to the box.
    const std::vector<Case> cases{
        {{0, 0, 612, 792}, 0, {612, 792}, {0, 792}, {0, 0}, "upright top-left"},
        {{0, 0, 612, 792}, 90, {792, 612}, {0, 792}, {792, 0}, "turned: top-left goes top-right"},
        {{0, 0, 612, 792}, 180, {612, 792}, {0, 792}, {612, 792}, "upside down"},
        {{0, 0, 612, 792}, 270, {792, 612}, {0, 792}, {0, 612}, "top-left goes bottom-left"},
        {{0, 0, 612, 792}, -90, {792, 612}, {0, 792}, {0, 612}, "-90 is 270"},
        {{0, 0, 612, 792}, 450, {792, 612}, {0, 792}, {792, 0}, "450 is 90"},
        {{30, 40, 500, 700}, 0, {500, 700}, {30, 40}, {0, 700}, "box origin at bottom-left"},
    };
    for (const Case& c : cases) {
        const PageSpace space(c.crop, c.rotation);
        EXPECT_EQ(space.size, c.size) << c.what;
        expectPoint(space.displayed(c.pdf), c.displayed, c.what);
        expectPoint(space.pagePoint(c.displayed), c.pdf, c.what);
    }
    EXPECT_EQ(PageSpace({0, 0, 612, 792}, -90).rotation, 270);
}

TEST(PageSpaceTests, RectanglesSpanTheirMappedCorners) {
    const PageSpace upright({0, 0, 612, 792}, 0);
    // The displayed top comes from the upper page edge: 792 - (60 + 100) = 632.
    EXPECT_EQ(upright.displayed(QRectF(50, 60, 200, 100)), QRectF(50, 632, 200, 100));
    const PageSpace turned({0, 0, 612, 792}, 90);
    EXPECT_EQ(turned.displayed(QRectF(50, 60, 200, 100)), QRectF(60, 50, 100, 200));
}

TEST(PageRulesTests, RunsCutAtSizeOrMarks) {
    const Marks none;
    // Sizes are compared after rounding to a tenth: 10.04 joins 10, while 12 starts a new run.
    EXPECT_EQ(PDFPageReader::runs("abc", {10, 10.04, 12}, {none, none, none}),
              (std::vector<PDFRun>{{"ab", 10.0, none}, {"c", 12.0, none}}));
    EXPECT_EQ(PDFPageReader::runs("abc", {10, 10, 10}, {none, Marks::strong, Marks::strong}),
              (std::vector<PDFRun>{{"a", 10, none}, {"bc", 10, Marks::strong}}));
    // 10.25 is exact in binary, so this is a true tie; half to even would give 10.2.
    EXPECT_EQ(PDFPageReader::runs("x", {10.25}, {none}), (std::vector<PDFRun>{{"x", 10.3, none}}))
        << "half away from zero";
    EXPECT_TRUE(PDFPageReader::runs("", {}, {}).empty());
}

TEST(PageRulesTests, DominantSize) {
    struct Case {
        std::vector<double> sizes;
        double dominant;
    };
    // Sizes are counted by their value rounded to a tenth, and a tie goes to the larger: 10 and 12
    // twice each give 12. 9.96 and 10.04 both count as 10.0 and outvote 10.06, which counts as
    // 10.1.
    const std::vector<Case> cases{
        {{10, 10, 12, 12}, 12}, {{10.04, 10.0, 12}, 10}, {{}, 0}, {{0, -1}, 0},
        {{9.96, 10.04, 10.06}, 10}, {{11, 11, 11, 9}, 11},
        // More sizes than a line usually has: the last, met most, still counts.
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11, 12, 12, 12, 1}, 12},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 9, 10}, 10},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(PDFPageReader::dominant(c.sizes), c.dominant) << ::testing::PrintToString(c.sizes);
}

// Scalars are walked as toUcs4 lists them, unpaired surrogates included, without the list.
TEST(PageRulesTests, ScalarsWalkedAsTheirListGivesThem) {
    const QChar high(0xD835), low(0xDC00); // U+1D400, a letter outside the basic plane
    for (const QString& text : {QString(), QString("a"), QString(QChar(0)) + "b", QString(high) + low + "x",
                                QString(high), QString(low) + "a", QString("a") + high, QString(high) + high + low,
                                QString(high) + low, QString("x") + low, QString("\u00e9t\u00e9")}) {
        std::vector<char32_t> walked;
        PDFPageReader::forEachScalar(text, [&](char32_t c) { walked.push_back(c); });
        const QList<uint> listed = text.toUcs4();
        EXPECT_EQ(walked, std::vector<char32_t>(listed.begin(), listed.end())) << text.size();
        // An empty text gives 0, and so does one that begins with U+0000, so 0 alone does not tell
        // a caller that the text is empty.
        EXPECT_EQ(PDFPageReader::firstScalar(text), listed.isEmpty() ? 0 : char32_t(listed.front())) << text.size();
        EXPECT_EQ(PDFPageReader::lastScalar(text), listed.isEmpty() ? 0 : char32_t(listed.back())) << text.size();
    }
}

TEST(PageRulesTests, Captions) {
    for (const char* yes : {"Figure 3: Results", "Fig. 2.1. Setup", "Table IV. Data", "Figure A-1: Map",
                            "Listing 4.", "Exhibit 12:", "Chart 3\u20132: Flow", "Example 1."})
        EXPECT_TRUE(PDFPageReader::isCaption(QString::fromUtf8(yes))) << yes;
    // Refused in turn for no stop or colon after the number, a lower-case label, a plural label,
    // Fig without its full stop, no text, and a label that is not at the start.
    for (const char* no : {"Figure 3 shows", "figure 3.", "Tables 2.", "Fig 2:", "", "A Figure 3:"})
        EXPECT_FALSE(PDFPageReader::isCaption(QString::fromUtf8(no))) << no;
}

TEST(PageRecordsTests, ItemsKnowTheirFrameAndText) {
    PDFLine line;
    line.runs = {{"Hello ", 10, {}}, {"world", 10, Marks::strong}};
    line.frame = {10, 20, 100, 12};
    const PDFItem lineItem{line};
    EXPECT_EQ(lineItem.frame(), QRectF(10, 20, 100, 12));
    EXPECT_EQ(lineItem.line()->text(), QStringLiteral("Hello world"));
    // The accessor of the other kind gives null, so the pointer tells a line from a table.
    EXPECT_EQ(lineItem.table(), nullptr);
    const PDFItem tableItem{PDFTable{{5, 6, 7, 8}, {{"a", "b"}}}};
    EXPECT_EQ(tableItem.frame(), QRectF(5, 6, 7, 8));
    EXPECT_EQ(tableItem.line(), nullptr);
}
