/*
 * Checks what reading a page yields: its lines, tables and images, in reading order. One test
 * reads a fixture file through PDFDocument from end to end, and one opens paths that hold no PDF.
 * The last skips the file and hands PDFPageReader a made-up text layer and content scan, so that
 * exact positions and sizes can be checked.
 */
#include "Import/PDF/PDFDocument.h"
#include "Import/PDF/PDFPageReader.h"
#include "PDFTestDocuments.h"

#include <gtest/gtest.h>

#include <variant>

using namespace lumera;

namespace {

std::unique_ptr<PDFDocument> open(const char* name) {
    return PDFTest::openDocument(PDFTest::fixtures + QString::fromLatin1(name));
}

// The index of the first line item whose text starts with `prefix`, or -1.
int find(const PDFPageContent& page, const QString& prefix) {
    // Items without a line, such as tables, are passed over but still counted, so the result is a
    // position in the page's reading order and two results can be compared for order.
    for (std::size_t i = 0; i < page.items.size(); ++i)
        if (const PDFLine* line = page.items[i].line(); line && line->text().startsWith(prefix))
            return int(i);
    return -1;
}

} // namespace

TEST(PDFPageReadingTests, TwoColumnPageWithTableCodeAndStyles) {
    const auto document = open("two-columns.pdf");
    ASSERT_TRUE(document);
    ASSERT_EQ(document->pageCount(), 1);
    ReadingBudget budget;
    const PDFPageContent page = document->read(0, budget);
    EXPECT_EQ(page.index, 0);
    // Sizes are in points; 612 by 792 is US Letter.
    EXPECT_EQ(page.size, QSizeF(612, 792));
    EXPECT_GT(page.letters, 500);
    EXPECT_TRUE(page.images.empty());
    EXPECT_EQ(page.imageCover, 0);

    const int title = find(page, "Coastal Wetlands");
    // Stops the test on -1, which would turn into a huge index in the cast below.
    ASSERT_GE(title, 0);
    const PDFLine& heading = *page.items[std::size_t(title)].line();
    EXPECT_DOUBLE_EQ(heading.size, 18);
    EXPECT_DOUBLE_EQ(heading.bold, 1);
    EXPECT_EQ(heading.runs.front().marks, Marks::strong);

    // The left column is read down before the right one.
    const int leftFirst = find(page, "Salt marshes"), leftLast = find(page, "rest in the grass");
    const int rightFirst = find(page, "Mangroves do"), rightLast = find(page, "them and feed");
    // All four must be found first, since a -1 would satisfy some of the order checks below
    // without any text behind it.
    ASSERT_TRUE(leftFirst >= 0 && leftLast >= 0 && rightFirst >= 0 && rightLast >= 0);
    EXPECT_LT(title, leftFirst);
    EXPECT_LT(leftFirst, leftLast);
    EXPECT_LT(leftLast, rightFirst);
    EXPECT_LT(rightFirst, rightLast);
    EXPECT_DOUBLE_EQ(page.items[std::size_t(leftFirst)].line()->size, 10);

    const PDFTable* table = nullptr;
    // Keeps the last table if there are several; the rows compared below include the header row.
    for (const PDFItem& item : page.items)
        if (item.table()) table = item.table();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rows, (std::vector<std::vector<QString>>{{"Habitat", "Area", "Depth"},
                                                              {"Marsh", "12", "0.5"},
                                                              {"Mangrove", "30", "1.2"},
                                                              {"Seagrass", "8", "2.0"}}));
    EXPECT_EQ(find(page, "Habitat"), -1) << "the table's text left the lines";

    const int code = find(page, "def tide");
    ASSERT_GE(code, 0);
    EXPECT_DOUBLE_EQ(page.items[std::size_t(code)].line()->mono, 1);
    EXPECT_EQ(page.items[std::size_t(code)].line()->runs.front().marks, Marks::code);
    const int note = find(page, "Italic note");
    ASSERT_GE(note, 0);
    EXPECT_EQ(page.items[std::size_t(note)].line()->runs.front().marks, Marks::emphasis);
    EXPECT_EQ(page.items[std::size_t(note)].line()->family, QStringLiteral("DejaVuSerif"));
}

TEST(PDFPageReadingTests, FilesThatAreNoPDF) {
    auto opened = PDFDocument::open(PDFTest::fixtures + "make_fixtures.py");
    // Checked before std::get, which throws if the variant holds a document instead.
    ASSERT_TRUE(std::holds_alternative<PDFDocument::Failure>(opened));
    EXPECT_EQ(std::get<PDFDocument::Failure>(opened), PDFDocument::Failure::unreadable);
    opened = PDFDocument::open(PDFTest::fixtures + "no-such-file.pdf");
    EXPECT_EQ(std::get<PDFDocument::Failure>(opened), PDFDocument::Failure::unreadable);
}

TEST(PDFPageReadingTests, ImagesAndPiecesUnderThem) {
    // One large picture with a label on it, one small image, and text beside them.
    const PageSpace space(QRectF(0, 0, 600, 800), 0);
    PDFContentScan scanned;
    // Rectangles here count y from the bottom of the page. The first covers x 100 to 400 and y 400
    // to 600, and the last starts 300 points left of the page, so only half its width is on it.
    scanned.images = {QRectF(100, 400, 300, 200), QRectF(10, 10, 4, 50), QRectF(500, 700, 4.5, 4.5),
                      QRectF(-300, 0, 600, 100)};
    PDFPageReader::TextLayer layer;
    layer.text = QStringLiteral("Label on the picture\nText beside it");
    // Each line holds a start and length in the text: the label is characters 0 to 19, the newline
    // is 20, and the second line takes 14 from 21. The label's box lies inside the large picture,
    // the other box above it.
    layer.lines = std::vector<PDFPageReader::TextLayer::Line>{
        {{{0, 20}}, QRectF(150, 500, 100, 10)}, {{{21, 14}}, QRectF(100, 700, 100, 10)}};
    layer.fonts = {{0, layer.text.size(), "Times-Roman", 10}};
    layer.textIn = [](const QRectF&) { return std::nullopt; };
    const PDFPageContent page = PDFPageReader::read(space, layer, &scanned, 3);
    EXPECT_EQ(page.index, 3);
    ASSERT_EQ(page.images.size(), 3u) << "4 points wide is too small, 4.5 by 4.5 is kept";
    // The y axis is flipped to count from the top: 800 - 400 - 200 = 200.
    EXPECT_EQ(page.images[0], QRectF(100, 200, 300, 200));
    // Index 2 is the fourth scanned image, as the second was left out; its top is 800 - 0 - 100 =
    // 700.
    EXPECT_EQ(page.images[2], QRectF(-300, 700, 600, 100)) << "kept whole, off the page";
    // 60000 of 480000 square points is 0.125; the areas of the images are not added up.
    EXPECT_DOUBLE_EQ(page.imageCover, 300.0 * 200 / (600 * 800)) << "largest single image, clipped";
    // The label under the picture yields no item, so the text beside it comes first.
    ASSERT_EQ(page.items.size(), 1u);
    EXPECT_EQ(page.items[0].line()->text(), QStringLiteral("Text beside it"));

    // Images but no letters: no items, images still counted.
    layer.text.clear();
    // The layer's lines and fonts still hold ranges into the text just cleared, so the reader must
    // give no items from them.
    const PDFPageContent empty = PDFPageReader::read(space, layer, &scanned, 0);
    EXPECT_TRUE(empty.items.empty());
    EXPECT_EQ(empty.images.size(), 3u);
}
