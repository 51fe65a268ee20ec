#include "Import/PDF/PDFDocument.h"
#include "PDFTestDocuments.h"
#include "PDFTestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::PDFTest;

namespace {

// Six pages in a tree that hands them different things: the root a letter box and Helvetica,
// one node a turn, another a smaller box, a crop and Courier (through a node below it), and
// one page its own box.
QByteArray inheritingTree() {
    PdfWriter w;
    const int catalog = w.reserve();
    const int root = w.reserve();
    const int turned = w.reserve();
    const int small = w.reserve();
    const int below = w.reserve();
    const int helvetica = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const int courier = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>");
    const auto page = [&](int number, int parent, const QByteArray& extra = {}) {
        const QByteArray text = "BT /F1 9 Tf 20 100 Td (Page " + QByteArray::number(number) +
                                " tells its own story of tides.) Tj ET";
        const int content = w.add(stream({}, text));
        return w.add("<< /Type /Page /Parent " + PdfWriter::ref(parent) + " /Contents " +
                     PdfWriter::ref(content) + " " + extra + " >>");
    };
    const int p0 = page(0, turned), p1 = page(1, turned);
    const int p2 = page(2, small), p3 = page(3, small);
    const int p4 = page(4, below);
    const int p5 = page(5, root, "/MediaBox [0 0 500 500]");
    w.set(below, "<< /Type /Pages /Parent " + PdfWriter::ref(small) + " /Kids [" +
                     PdfWriter::ref(p4) + "] /Count 1 >>");
    w.set(small, "<< /Type /Pages /Parent " + PdfWriter::ref(root) + " /Kids [" + PdfWriter::ref(p2) +
                     " " + PdfWriter::ref(p3) + " " + PdfWriter::ref(below) +
                     "] /Count 3 /MediaBox [0 0 300 400] /CropBox [10 10 290 390]"
                     " /Resources << /Font << /F1 " + PdfWriter::ref(courier) + " >> >> >>");
    w.set(turned, "<< /Type /Pages /Parent " + PdfWriter::ref(root) + " /Kids [" + PdfWriter::ref(p0) +
                      " " + PdfWriter::ref(p1) + "] /Count 2 /Rotate 90 >>");
    w.set(root, "<< /Type /Pages /Kids [" + PdfWriter::ref(turned) + " " + PdfWriter::ref(small) +
                    " " + PdfWriter::ref(p5) + "] /Count 6 /MediaBox [0 0 612 792]"
                    " /Resources << /Font << /F1 " + PdfWriter::ref(helvetica) + " >> >> >>");
    w.set(catalog, "<< /Type /Catalog /Pages " + PdfWriter::ref(root) + " >>");
    return w.bytes(catalog);
}

std::unique_ptr<PDFDocument> openCopy(const QByteArray& bytes, const PDFDocument& like,
                                      std::shared_ptr<const PDFDocument::PageOrder> order) {
    auto opened = PDFDocument::open(bytes, like, std::move(order));
    auto* made = std::get_if<std::unique_ptr<PDFDocument>>(&opened);
    return made ? std::move(*made) : nullptr;
}

// Forty pages, every third turned, every seventh coded as an image, each with its own words
// and its own place on the page: more pages than a copy reads before it opens its bytes afresh.
QByteArray fortyPageBook() {
    std::vector<PageSpec> specs;
    for (int page = 0; page < 40; ++page) {
        PageSpec spec;
        spec.content = "BT /F1 " + QByteArray::number(8 + page % 5) + " Tf " + QByteArray::number(30 + page) +
                       " 700 Td (Page " + QByteArray::number(page) + " of the marsh survey) Tj ET";
        if (page % 3 == 0) spec.extra = "/Rotate 90";
        if (page % 7 == 6) spec.contentDictionary = "/Filter /DCTDecode";
        specs.push_back(spec);
    }
    return document(specs);
}

std::unique_ptr<PDFDocument> openWhole(const QByteArray& bytes) {
    auto opened = PDFDocument::open(bytes);
    auto* made = std::get_if<std::unique_ptr<PDFDocument>>(&opened);
    return made ? std::move(*made) : nullptr;
}

void expectSameWeighing(const PDFDocument::Weighed& read, const PDFDocument::Weighed& alone) {
    EXPECT_EQ(read.rotation, alone.rotation);
    EXPECT_EQ(read.imageCoded, alone.imageCoded);
    EXPECT_EQ(read.refused, alone.refused);
    EXPECT_EQ(read.operators, alone.operators);
    ASSERT_EQ(read.content.has_value(), alone.content.has_value());
    if (!read.content) return;
    EXPECT_EQ(read.content->shows, alone.content->shows);
    ASSERT_EQ(read.content->fonts.size(), alone.content->fonts.size());
    for (std::size_t f = 0; f < read.content->fonts.size(); ++f) {
        EXPECT_EQ(read.content->fonts[f].name, alone.content->fonts[f].name);
        EXPECT_EQ(read.content->fonts[f].defaultWidth, alone.content->fonts[f].defaultWidth);
    }
}

} // namespace

// However a copy orders the pages for itself, it answers for each page as the file numbers it:
// the same text, box and turn, whatever the page inherits from where.
TEST(PDFPageOrderTests, ACopyInAnOrderOfItsOwnReadsEachPageAsTheFileNumbersIt) {
    const QByteArray bytes = inheritingTree();
    const auto own = openDocument(bytes);
    ASSERT_TRUE(own);
    ASSERT_EQ(own->pageCount(), 6);
    const std::vector<std::vector<int>> orders{{5, 4, 3, 2, 1, 0}, {3, 0, 5, 1, 4, 2}, {2, 3, 4, 5, 1, 0}};
    const auto made = own->pageOrders(bytes, orders);
    ASSERT_EQ(made.size(), orders.size());
    for (std::size_t k = 0; k < orders.size(); ++k) {
        const auto copy = openCopy(bytes, *own, made[k]);
        ASSERT_TRUE(copy) << k;
        EXPECT_TRUE(copy->hasPageOrder()) << k;
        for (int index = 0; index < 6; ++index) {
            ReadingBudget mine, theirs;
            EXPECT_EQ(copy->text(index), own->text(index)) << "order " << k << ", page " << index;
            EXPECT_EQ(copy->space(index).box, own->space(index).box) << "order " << k << ", page " << index;
            EXPECT_EQ(copy->space(index).size, own->space(index).size) << "order " << k << ", page " << index;
            EXPECT_EQ(copy->read(index, mine), own->read(index, theirs)) << "order " << k << ", page " << index;
        }
        EXPECT_FALSE(copy->text(6));
    }
    ASSERT_TRUE(own->text(0));
    EXPECT_TRUE(own->text(0)->contains("Page 0 tells")) << own->text(0)->toStdString();
    EXPECT_NE(own->space(0).size, own->space(2).size);

    // A file is read once for its copies' orders, as it is when they are made.
    QTemporaryDir folder;
    const QString path = writtenTo(folder, "tree.pdf", bytes);
    const auto fromFile = openDocument(path);
    ASSERT_TRUE(fromFile);
    const auto ordered = fromFile->pageOrders(path, {orders[1]});
    ASSERT_EQ(ordered.size(), 1u);
    auto opened = PDFDocument::open(path, *fromFile, ordered[0]);
    auto* copy = std::get_if<std::unique_ptr<PDFDocument>>(&opened);
    ASSERT_TRUE(copy && *copy);
    EXPECT_TRUE((*copy)->hasPageOrder());
    for (int index = 0; index < 6; ++index)
        EXPECT_EQ((*copy)->text(index), own->text(index)) << "from the file, page " << index;
}

// A document shares the walk of its page tree made on the bytes before an update that gives the
// last page new contents in an object of its own, once the walking copy has let its objects go:
// each page, and each copy in an order of its own (whose objects come after the update's), reads
// as in a document that walks the longer file itself.
TEST(PDFPageOrderTests, TheWalkOfTheBytesBeforeAnUpdateServesTheLongerFile) {
    const QByteArray bytes = inheritingTree();
    const qsizetype sizeAt = bytes.lastIndexOf("/Size ") + 6;
    const int added = bytes.mid(sizeAt, bytes.indexOf(' ', sizeAt) - sizeAt).toInt();
    const int lastPage = added - 1; // the tree's pages are written last
    QByteArray updated = bytes;
    QByteArray rows;
    int number = lastPage;
    for (const QByteArray& body :
         {"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] /Contents " + PdfWriter::ref(added) + " >>",
          stream({}, "BT /F1 9 Tf 20 100 Td (Page 5 was written again.) Tj ET")}) {
        rows += QByteArray::number(updated.size()).rightJustified(10, '0') + " 00000 n \n";
        updated += QByteArray::number(number++) + " 0 obj\n" + body + "\nendobj\n";
    }
    const qsizetype section = updated.size();
    updated += "xref\n" + QByteArray::number(lastPage) + " 2\n" + rows + "trailer\n<< /Size " +
               QByteArray::number(added + 1) + " /Root 1 0 R /Prev " +
               bytes.mid(bytes.lastIndexOf("startxref") + 10).trimmed().split('\n').front() +
               " >>\nstartxref\n" + QByteArray::number(section) + "\n%%EOF\n";

    std::unique_ptr<PDFPageObjects> walked = PDFPageObjects::walked(bytes);
    ASSERT_TRUE(walked);
    auto opened = PDFDocument::open(updated, walked.get());
    walked.reset();
    auto* shared = std::get_if<std::unique_ptr<PDFDocument>>(&opened);
    ASSERT_TRUE(shared && *shared);
    const auto alone = openWhole(updated);
    ASSERT_TRUE(alone);
    ASSERT_EQ((*shared)->pageCount(), 6);
    ASSERT_TRUE(alone->text(5));
    EXPECT_TRUE(alone->text(5)->contains("written again")) << alone->text(5)->toStdString();
    const std::vector<std::vector<int>> orders{{5, 4, 3, 2, 1, 0}, {3, 0, 5, 1, 4, 2}};
    const auto made = (*shared)->pageOrders(updated, orders);
    ASSERT_EQ(made.size(), orders.size());
    std::vector<std::unique_ptr<PDFDocument>> readers;
    for (const auto& order : made) {
        readers.push_back(openCopy(updated, **shared, order));
        ASSERT_TRUE(readers.back());
        EXPECT_TRUE(readers.back()->hasPageOrder());
    }
    readers.push_back(std::move(*shared));
    for (std::size_t k = 0; k < readers.size(); ++k)
        for (int index = 0; index < 6; ++index) {
            SCOPED_TRACE(testing::Message() << "reader " << k << ", page " << index);
            ReadingBudget mine, theirs;
            EXPECT_EQ(readers[k]->text(index), alone->text(index));
            EXPECT_EQ(readers[k]->space(index).box, alone->space(index).box);
            expectSameWeighing(readers[k]->weigh(index, mine), alone->weigh(index, theirs));
            EXPECT_EQ(readers[k]->read(index, mine), alone->read(index, theirs));
        }
}

// A file whose end cannot be found, or an order that is not one of every page, gives no order:
// its copies open as the file is and read the same.
TEST(PDFPageOrderTests, AFileThatCannotTakeAnOrderOpensAsItIs) {
    const QByteArray bytes = inheritingTree();
    const auto own = openDocument(bytes);
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->pageOrders(bytes, {{0, 1, 2}}).empty());
    EXPECT_TRUE(own->pageOrders(bytes, {{0, 1, 2, 3, 4, 4}}).empty());

    const QByteArray trailing = bytes + "%" + QByteArray(2048, 'x') + "\n";
    const auto padded = openDocument(trailing);
    ASSERT_TRUE(padded);
    const auto none = padded->pageOrders(trailing, {{5, 4, 3, 2, 1, 0}});
    EXPECT_TRUE(none.empty());
    const auto copy = openCopy(trailing, *padded, nullptr);
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->hasPageOrder());
    for (int index = 0; index < 6; ++index)
        EXPECT_EQ(copy->text(index), padded->text(index)) << index;
}

// A copy reading a long run of pages, and going back to pages it read long before, finds each
// page as a copy opened for that page alone does.
TEST(PDFPageOrderTests, ACopyReadingManyPagesWeighsEachAsAFreshCopyDoes) {
    const QByteArray bytes = fortyPageBook();
    const auto reader = openWhole(bytes);
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->pageCount(), 40);
    std::vector<int> visits;
    for (int page = 0; page < 40; ++page)
        visits.push_back(page);
    for (int page : {3, 27, 0, 39, 14})
        visits.push_back(page);
    for (int page : visits) {
        SCOPED_TRACE(page);
        ReadingBudget budget, aloneBudget;
        const PDFDocument::Weighed read = reader->weigh(page, budget);
        const auto alone = openWhole(bytes);
        ASSERT_NE(alone, nullptr);
        const PDFDocument::Weighed fresh = alone->weigh(page, aloneBudget);
        EXPECT_EQ(read.rotation, page % 3 == 0 ? 90 : 0);
        EXPECT_EQ(read.imageCoded, page % 7 == 6);
        expectSameWeighing(read, fresh);
        // An upright page's words read as they were written.
        if (!read.imageCoded && read.rotation == 0) {
            const PDFPageContent content = PDFDocument::read(reader->take(read));
            ASSERT_FALSE(content.items.empty());
            EXPECT_TRUE(content.items.front().line()->text().contains("Page " + QString::number(page)));
        }
    }
}
