#include "Import/PDF/OCRImporter.h"
#include "Import/PDF/PDFDocument.h"
#include "PDFTestDocuments.h"
#include "PDFTestFiles.h"

#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::PDFTest;

namespace {

// A fragment at a top-left frame in points on a 1000 x 1000 page, as the recognizer gives
// it: normalized, origin at the bottom left.
OCRImporter::Observation at(const char* text, double x, double y, double width, double height = 10) {
    return {QString::fromUtf8(text), QRectF(x / 1000, 1 - (y + height) / 1000, width / 1000, height / 1000)};
}

QStringList texts(const std::vector<PDFImporter::Line>& lines) {
    QStringList out;
    for (const auto& line : lines)
        out.append(line.text.isEmpty() ? QStringLiteral("\u00B6") : line.text);
    return out;
}

} // namespace

TEST(OCRImporterTests, BitmapSizeFollowsTheLongSideWithinBoundsAndACap) {
    struct Case {
        QSizeF points;
        std::optional<QSize> pixels;
    };
    const std::vector<Case> cases{
        {{612, 792}, QSize(1854, 2400)},
        {{792, 612}, QSize(2400, 1854)},
        {{100, 50}, QSize(400, 200)},
        {{5000, 2500}, QSize(2400, 1200)},
        {{0.5, 800}, std::nullopt},
        {{800, 0.9}, std::nullopt},
        // A malformed page claiming 200,000 points a side would need 2.5 billion pixels.
        {{200000, 200000}, std::nullopt},
        {{20000, 100}, QSize(5000, 25)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OCRImporter::bitmapSize(c.points), c.pixels) << c.points.width() << "x" << c.points.height();
}

TEST(OCRImporterTests, RenderDrawsTurnedPagesUpright) {
    const QByteArray bytes = document({
        {textContent({"Upright text"}), "/Rotate 90"},
        {textContent({"Turned back"}), "/Rotate -90"},
        {textContent({"Tiny"}), {}, {}, "[0 0 0.5 800]"},
    });
    const auto doc = openDocument(bytes);
    ASSERT_TRUE(doc);
    const auto turned = OCRImporter::render(*doc, 0);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->second, QSizeF(792, 612));
    EXPECT_EQ(turned->first.width, 2400);
    EXPECT_EQ(turned->first.height, 1854);
    // Some ink, mostly white.
    const auto dark = std::count_if(turned->first.pixels.begin(), turned->first.pixels.end(), [](auto p) { return p < 128; });
    EXPECT_GT(dark, 100);
    EXPECT_LT(dark, 100000);
    const auto back = OCRImporter::render(*doc, 1);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->second, QSizeF(792, 612));
    EXPECT_FALSE(OCRImporter::render(*doc, 2));
}

TEST(OCRImporterTests, LayoutJoinsFragmentsAndFindsParagraphs) {
    // Two fragments on one line join; one that starts well left of the line's end does not.
    EXPECT_EQ(texts(OCRImporter::layout({at("Hello", 100, 100, 50), at("world", 160, 101, 50)}, {1000, 1000})),
              QStringList({"Hello world"}));
    // ...and, indented after a line at the left edge, it starts a paragraph.
    EXPECT_EQ(texts(OCRImporter::layout({at("Hello", 100, 100, 100), at("back", 120, 101, 50)}, {1000, 1000})),
              QStringList({"Hello", "\u00B6", "back"}));
    EXPECT_TRUE(OCRImporter::layout({}, {1000, 1000}).empty());

    // Lines 10 high, 4 apart; a gap of 12 is past the paragraph gap max(8, 4 + 5) = 9.
    const std::vector<OCRImporter::Observation> page{
        at("First line of the text", 100, 100, 700), at("second line of the text", 100, 114, 700),
        at("ends here", 100, 128, 200),              at("After a gap", 100, 150, 700),
        at("goes on", 100, 164, 700),                at("An indented line", 130, 178, 670),
        at("and its next line", 100, 192, 300),      at("Top of a column", 500, 60, 300),
    };
    EXPECT_EQ(texts(OCRImporter::layout(page, {1000, 1000})),
              QStringList({"First line of the text", "second line of the text", "ends here", "\u00B6",
                           "After a gap", "goes on", "\u00B6", "An indented line", "and its next line", "\u00B6",
                           "Top of a column"}));
}

TEST(OCRImporterTests, LayoutSizes) {
    // Heights 8, 9, 13, 14, 20: the line height is their median, 13.
    const auto lines = OCRImporter::layout(
        {at("A Heading", 100, 60, 300, 20), at("full body line", 100, 100, 700, 8),
         at("tall continuation", 100, 112, 700, 14), at("short line", 100, 130, 100, 13),
         at("last", 100, 147, 100, 9)},
        {1000, 1000});
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_DOUBLE_EQ(lines[0].size, 20); // more than 35% off the line height
    EXPECT_EQ(lines[1].text, QString());  // the gap under the heading starts a paragraph
    EXPECT_DOUBLE_EQ(lines[2].size, 13);  // full and continued: the line height, not its own 8
    EXPECT_DOUBLE_EQ(lines[3].size, 13);
    EXPECT_DOUBLE_EQ(lines[4].size, 13);
    EXPECT_DOUBLE_EQ(lines[5].size, 13);  // within 35%
}

TEST(OCRImporterTests, ScannedPageReadsBackItsWordsInOrder) {
    const auto doc = openDocument(fixtures + "scanned.pdf");
    ASSERT_TRUE(doc);
    const auto rendered = OCRImporter::render(*doc, 0);
    ASSERT_TRUE(rendered);
    const auto lines = OCRImporter::layout(OCRImporter::recognize(rendered->first, false), rendered->second);
    const QString text = texts(lines).join(' ');
    qsizetype at = 0;
    for (const char* word : {"lighthouse", "keeper", "fishing", "weather", "father", "\u00B6", "winter", "storms",
                             "rocks", "morning", "calm"}) {
        const qsizetype found = text.indexOf(QString::fromUtf8(word), at);
        EXPECT_GE(found, at) << word << " in " << text.toStdString();
        if (found >= 0) at = found;
    }
    for (const auto& line : lines)
        if (!line.text.isEmpty()) {
            EXPECT_NEAR(line.size, 12, 4) << line.text.toStdString();
        }

    // A quick look finds words as well.
    const auto quick = OCRImporter::layout(OCRImporter::recognize(rendered->first, true), rendered->second);
    EXPECT_TRUE(texts(quick).join(' ').contains("lighthouse"));

    // A bare image goes straight to blocks.
    const std::vector<Block> blocks = OCRImporter::blocks(rendered->first);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_TRUE(blocks[1].text().startsWith("In winter"));
}

TEST(OCRImporterTests, BlankImageFindsNothing) {
    OCRImporter::Image blank;
    blank.width = 200;
    blank.height = 100;
    blank.pixels.assign(200 * 100, 255);
    EXPECT_TRUE(OCRImporter::recognize(blank, false).empty());
    EXPECT_TRUE(OCRImporter::recognize(OCRImporter::Image{}, true).empty());
}
