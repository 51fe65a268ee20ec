/*
 * Runs PDF import at two levels and compares what comes back as plain strings. The rule tests hand
 * small inputs straight to PDFImporter's functions, while the document tests take PDF bytes built
 * in memory, or a fixture file, through PDFImporter::blocks. The resulting blocks are flattened by
 * described() into one string each, whose prefix gives the kind: "h1:", "p:", "li0.2:", "code:" or
 * "table:". The last argument of blocks turns text recognition on, and the tests on scanned
 * fixtures need it for their text. No state passes between tests, as each builds or opens its own
 * document.
 */
#include "Import/PDF/PDFDocument.h"
#include "Import/PDF/PDFImporter.h"
#include "Import/PDF/PDFPageWork.h"
#include "PDFTestDocuments.h"
#include "PDFTestFiles.h"
#include "PDFTestLines.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace lumera;
using namespace lumera::PDFTest;
using PDFImporter::Line;

namespace {

// A document that fails to open gives the single entry "unopened" and not an empty list, so a test
// that expects no blocks cannot pass just because its PDF was broken.
QStringList blocksOf(const QByteArray& bytes, bool recognizeText = false) {
    const auto doc = openDocument(bytes);
    if (!doc) return {"unopened"};
    return described(PDFImporter::blocks(*doc, bytes, recognizeText));
}

// These two lines hold 42 and 39 letters, so a page that shows both is far above the 30 letters at
// which a page stops being thin.
const QStringList prose{"The river carries silt down to the sea every spring.",
                        "Birds follow the tide out over the flats to feed."};
// Two letters, far below the 30 that a page needs.
const QStringList thin{"Hi"};

// The first `thinCount` pages are thin and the rest carry their own index, counted from 0, in
// "Page N text.". A test can therefore tell from the blocks which pages were read.
std::vector<PageSpec> pagesOf(int count, int thinCount) {
    std::vector<PageSpec> pages;
    for (int i = 0; i < count; ++i)
        pages.push_back({textContent(i < thinCount ? thin : QStringList{QString("Page %1 text.").arg(i), prose[0], prose[1]})});
    return pages;
}

// Gives every line the same height of 10. An empty string makes a blank line, which the rules must
// cope with.
std::vector<Line> lines(std::initializer_list<const char*> texts) {
    std::vector<Line> out;
    for (const char* text : texts)
        out.push_back({QString::fromUtf8(text), 10});
    return out;
}

} // namespace

// The table fits half the processors, rounded down, but at least one worker and at most four: 3
// gives 1, 6 gives 3 and 16 still gives 4.
TEST(PDFImporterRuleTests, RecognitionWorkersFollowTheProcessors) {
    for (auto [processors, workers] : std::vector<std::pair<unsigned, int>>{{1, 1}, {2, 1}, {3, 1}, {4, 2}, {6, 3}, {8, 4}, {16, 4}})
        EXPECT_EQ(PDFImporter::recognitionWorkers(processors), workers) << processors;
}

// Recognised text is accepted only if it finds enough of the words that the page's own text layer
// holds.
TEST(PDFImporterRuleTests, RecognitionReadsThePageAndLooksLikeProse) {
    const std::optional<QString> layer = QString("alpha beta gamma delta epsilon zeta eta theta iota kappa");
    // Four of the layer's ten words are found, which is too few.
    EXPECT_FALSE(PDFImporter::reads(layer, lines({"alpha beta gamma delta"})));
    // Five of ten are enough. The count reaches five only if the hyphen parts "delta-epsilon" into
    // two words, and the words may be spread over several lines.
    EXPECT_TRUE(PDFImporter::reads(layer, lines({"alpha beta gamma", "delta-epsilon 42"})));
    // With no layer, or an empty one, there is nothing to compare with, and a single word will do.
    // Digits and dots alone still do not count as text.
    EXPECT_TRUE(PDFImporter::reads(std::nullopt, lines({"anything"})));
    EXPECT_TRUE(PDFImporter::reads(QString(), lines({"anything"})));
    EXPECT_FALSE(PDFImporter::reads(std::nullopt, lines({"1234 ...", ""})));

    const QString line30 = "words that make up thirty ch"; // 28 characters, 6 words
    // Three lines of ten words make 30, and the blank line does no harm. In the next case "42"
    // takes the place of the last word, which leaves 29 words and fails.
    EXPECT_TRUE(PDFImporter::looksLikeProse(lines({"word word word word word word word word word word",
                                                   "word word word word word word word word word word",
                                                   "word word word word word word word word word word", ""})));
    EXPECT_FALSE(PDFImporter::looksLikeProse(lines({"word word word word word word word word word word",
                                                    "word word word word word word word word word word",
                                                    "word word word word word word word word word 42"})));
    // Forty lines of two words make 80 words, well over the 30 that passed above, so here it is
    // the shortness of the lines that fails.
    std::vector<Line> shortLines;
    for (int i = 0; i < 40; ++i)
        shortLines.push_back({"a word", 10});
    EXPECT_FALSE(PDFImporter::looksLikeProse(shortLines));
    EXPECT_FALSE(PDFImporter::looksLikeProse({}));
    EXPECT_FALSE(PDFImporter::looksLikeProse(lines({"", ""})));
    EXPECT_EQ(PDFImporter::letters("Ab1 é\u0301!"), 4);
}

TEST(PDFImporterRuleTests, SyntheticPages) {
    // A page that is too small is enlarged, here from 300 by 50 to 400 by 96, while the 400 by 600
    // page below keeps its size. Without any lines the page still has its index and counts as
    // fully covered by an image.
    const PDFPageContent empty = PDFImporter::synthetic({}, 3, QSizeF(300, 50));
    EXPECT_EQ(empty.index, 3);
    EXPECT_EQ(empty.size, QSizeF(400, 96));
    EXPECT_TRUE(empty.items.empty());
    EXPECT_EQ(empty.letters, 0);
    EXPECT_EQ(empty.imageCover, 1.0);

    // The blank line gives no item. Lines start 40 points in from the left and the top and leave
    // 40 at the right, so they are 400 - 80 = 320 wide. The second one starts at 40 + 12 + 10 =
    // 62, which is 12 below the first one's bottom edge at 50. The letters are 9 + 6 = 15, as
    // spaces do not count.
    const PDFPageContent page = PDFImporter::synthetic({{"First line", 10}, {"", 0}, {"Second", 10}}, 0, QSizeF(400, 600));
    ASSERT_EQ(page.items.size(), 2u);
    EXPECT_EQ(page.items[0].line()->frame, QRectF(40, 40, 320, 10));
    EXPECT_EQ(page.items[1].line()->frame, QRectF(40, 40 + 12 + 10, 320, 10));
    EXPECT_EQ(page.letters, 15);
    EXPECT_EQ(page.size, QSizeF(400, 600));
}

TEST(PDFImporterRuleTests, PagesComeBackKeyedByIndexWhateverOrderTheyFinish) {
    const QByteArray bytes = document(pagesOf(4, 0));
    // Two workers share four pages that are asked for out of order. The sleeps run from 160 ms for
    // page 0 down to 40 ms for page 3, so a result stored by order of finishing would land under
    // the wrong key.
    const std::map<int, int> done = PDFImporter::eachPage<int>(
        {3, 0, 2, 1}, bytes, 2, [](const PDFDocument& doc, int index) {
            // The first pages take longest, so they finish last.
            std::this_thread::sleep_for(std::chrono::milliseconds(40 * (4 - index)));
            // The value holds both the page count and the index, so 43 proves that the worker had
            // a document of four pages open and was given page 3.
            return doc.pageCount() * 10 + index;
        });
    EXPECT_EQ(done, (std::map<int, int>{{0, 40}, {1, 41}, {2, 42}, {3, 43}}));
    EXPECT_TRUE(PDFImporter::eachPage<int>({}, bytes, 2, [](const PDFDocument&, int) { return 0; }).empty());
    // Workers that cannot open the document read nothing.
    EXPECT_TRUE(PDFImporter::eachPage<int>({0}, QByteArray("not a pdf"), 2, [](const PDFDocument&, int) { return 1; }).empty());
}

TEST(PDFImporterTests, TextOrScannedByThinPages) {
    // With the flag off nothing is recognised, and a scanned document reads its text layer
    // as plain lines: a bulleted line stays a paragraph there.
    const auto withBullet = [](std::vector<PageSpec> pages) {
        // Only the last page is replaced. The thin pages come first and the bulleted line has 38
        // letters itself, so the number of thin pages stays as the case states it.
        pages.back().content = textContent({"- A bulleted point about the river and its banks"});
        return pages;
    };
    struct Case {
        int pages;
        int thin;
        bool text;
    };
    // Five thin pages of ten still make a text document, and six make a scanned one: it takes more
    // than half.
    for (const Case& c : std::vector<Case>{{10, 5, true}, {10, 6, false}}) {
        const QStringList blocks = blocksOf(document(withBullet(pagesOf(c.pages, c.thin))));
        ASSERT_FALSE(blocks.isEmpty());
        EXPECT_EQ(blocks.back().startsWith("li0: A bulleted"), c.text) << c.thin << " " << blocks.join('\n').toStdString();
    }
    // 29 letters make a thin page, 30 do not.
    EXPECT_TRUE(blocksOf(document({{textContent({"- abcdefghij klmnopqrst uvwxyzabc"})}})).front().startsWith("p:"));
    // The only page decides for the whole document. The words have 10 + 10 + 9 = 29 letters in the
    // case above and 10 + 10 + 10 = 30 here; the hyphen and the spaces are not counted.
    EXPECT_TRUE(blocksOf(document({{textContent({"- abcdefghij klmnopqrst uvwxyzabcd"})}})).front().startsWith("li0:"));
}

TEST(PDFImporterTests, TriageSkipsPagesWithImageFiltersAndKeepsAnnotatedOnes) {
    std::vector<PageSpec> pages = pagesOf(10, 0);
    QByteArray annots = "/Annots [";
    // Thousands of annotations make the page's dictionary huge but leave its text as it was, so
    // pages 3 and 7 must still be read.
    for (int i = 0; i < 6000; ++i)
        annots += "<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] >> ";
    annots += "]";
    pages[3].extra = annots;
    pages[7].extra = annots;
    // The stream itself remains plain text. Naming an image filter anywhere in the chain is enough
    // for hasImageCodedContent, whereas page 6 below, with FlateDecode alone, is read as usual.
    pages[5].contentDictionary = "/Filter [/FlateDecode /DCTDecode]";
    // qCompress puts a four-byte length before the zlib data. FlateDecode expects the zlib data
    // alone, so those bytes are cut off.
    QByteArray compressed = qCompress(textContent({"Compressed page text that reads well."})).mid(4);
    pages[6].content = compressed;
    pages[6].contentDictionary = "/Filter /FlateDecode";
    const QByteArray bytes = document(pages);
    const auto doc = openDocument(bytes);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->hasImageCodedContent(5));
    EXPECT_FALSE(doc->hasImageCodedContent(6));
    const QString all = blocksOf(bytes).join('\n');
    EXPECT_FALSE(all.contains(QString("Page 5 text.")));
    // Page 6 is missing from this list because its text was replaced; it has a check of its own
    // below.
    for (int read : {0, 1, 2, 3, 4, 7, 8, 9})
        EXPECT_TRUE(all.contains(QString("Page %1 text.").arg(read))) << read;
    EXPECT_TRUE(all.contains("Compressed page text"));
}

TEST(PDFImporterTests, OutlineDepthCountAndBlankLabels) {
    std::vector<OutlineItem> deep;
    // Each entry is the child of the one before, at depths 0 to 11. Depths 0 to 8 are kept, which
    // makes nine entries.
    for (int depth = 0; depth < 12; ++depth)
        deep.push_back({"Level " + QByteArray::number(depth), depth, 0});
    auto doc = openDocument(document(pagesOf(2, 0), outline(deep)));
    ASSERT_TRUE(doc);
    const std::vector<PDFOutlineEntry> entries = doc->outline();
    ASSERT_EQ(entries.size(), 9u);
    EXPECT_EQ(entries.back(), (PDFOutlineEntry{"Level 8", 8, 0}));

    std::vector<OutlineItem> many;
    // The outline is cut after its first 5000 entries. The last one kept is number 4999, which
    // points at page 4999 % 2 = 1.
    for (int i = 0; i < 7000; ++i)
        many.push_back({"Entry " + QByteArray::number(i), 0, i % 2});
    doc = openDocument(document(pagesOf(2, 0), outline(many)));
    ASSERT_TRUE(doc);
    const std::vector<PDFOutlineEntry> first = doc->outline();
    ASSERT_EQ(first.size(), 5000u);
    EXPECT_EQ(first.back(), (PDFOutlineEntry{"Entry 4999", 0, 1}));

    // A label of spaces gives no entry, yet its child is kept and stays at depth 1. In a PDF
    // string a backslash and an n mean a newline, so the child's label also shows that line breaks
    // are trimmed.
    doc = openDocument(document(pagesOf(2, 0), outline({{"   ", 0, 0}, {"  Child\\n", 1, 1}})));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->outline(), (std::vector<PDFOutlineEntry>{{"Child", 1, 1}}));
}

// The first two documents must open, since blocksOf would otherwise return "unopened". A path with
// no file behind it gives an empty result as well.
TEST(PDFImporterTests, NoPagesOrNoTextGiveNoBlocks) {
    EXPECT_TRUE(blocksOf(document({})).isEmpty());
    EXPECT_TRUE(blocksOf(document({{"0 0 m 100 100 l S"}})).isEmpty());
    EXPECT_TRUE(PDFImporter::blocks(fixtures + "missing.pdf", false).empty());
}

TEST(PDFImporterTests, TitleIsTrimmedAndBlankIsNone) {
    auto doc = openDocument(fixtures + "two-columns.pdf");
    ASSERT_TRUE(doc);
    EXPECT_EQ(PDFImporter::title(*doc), QString("Shore Notes"));
    doc = openDocument(document(pagesOf(1, 0)));
    EXPECT_EQ(PDFImporter::title(*doc), std::nullopt);
}

TEST(PDFImporterTests, LockedFilesAreToldApartFromUnreadableOnes) {
    auto opened = PDFDocument::open(fixtures + "locked.pdf");
    // open() returns either a document or a Failure. The kind is asserted first because std::get
    // throws when the variant holds the other one.
    ASSERT_TRUE(std::holds_alternative<PDFDocument::Failure>(opened));
    EXPECT_EQ(std::get<PDFDocument::Failure>(opened), PDFDocument::Failure::locked);
    // The header is that of a PDF but no objects follow, so the failure comes from the body.
    opened = PDFDocument::open(QByteArray("%PDF-1.4\nnot really"));
    ASSERT_TRUE(std::holds_alternative<PDFDocument::Failure>(opened));
    EXPECT_EQ(std::get<PDFDocument::Failure>(opened), PDFDocument::Failure::unreadable);
}

TEST(PDFImporterTests, ReportImportsToHeadingsListsCodeAndParagraphs) {
    const QStringList blocks = described(PDFImporter::blocks(fixtures + "report.pdf", true));
    const QString all = blocks.join('\n');
    EXPECT_EQ(blocks.front(), QString("h1: Survey of the Estuary"));
    // blocks.contains() compares whole blocks, kind and text together, while all.contains() below
    // finds a phrase anywhere in the joined text. In "li0.2" the 0 is the nesting level and the 2
    // the item's number; a bulleted item has no number.
    for (const char* expected : {
             "h2: Methods", "li0.1: Measure the salt in the water at each site.",
             "li0.2: Count the birds on the flats for one hour.", "li0.3: Take a core of the mud and weigh its silt.",
             "li0: Keep every sample cold until it reaches the lab.", "h2: Results",
             "code: def by_site(readings):\n    return sorted(readings, key=site)", "h2: Next Steps"})
        EXPECT_TRUE(blocks.contains(QString::fromUtf8(expected))) << expected << "\n" << all.toStdString();
    // The paragraph broken by the page goes on; running heads and page numbers are gone.
    EXPECT_TRUE(all.contains("since then, so the team will measure it again")) << all.toStdString();
    EXPECT_FALSE(all.contains("Field Report on the Estuary"));
    EXPECT_FALSE(all.contains("Page 2 of 3"));
    // The scanned third page is read by recognition.
    EXPECT_TRUE(all.contains("lighthouse keeper")) << all.toStdString();
    EXPECT_TRUE(all.contains("In winter the storms")) << all.toStdString();
    // Without recognition the picture page gives nothing.
    EXPECT_FALSE(described(PDFImporter::blocks(fixtures + "report.pdf", false)).join('\n').contains("lighthouse"));
}

TEST(PDFImporterTests, AnOfficeSuitesListsAreListItems) {
    // Each list glyph is a run of its own at the list's indent and the text begins at the
    // next tab stop, no space drawn between them (tests/fixtures/pdf/make_fixtures.py).
    const QStringList blocks = described(PDFImporter::blocks(fixtures + "office-lists.pdf", false));
    const QString all = blocks.join('\n');
    // Adjacent literals join into one string, so these are eight items, and a long one must come
    // back as a single block.
    const QStringList items{
        "li0: Waders, checked for leaks in the sink.",
        "li0: A dry bag with the notebook, two pencils and the tide table for the week, folded so "
        "the morning page shows.",
        "li0: The salinity meter and its spare batteries.",
        "li0: Lunch, and more water than seems needed.",
        "li0.1: Note the time and the height of the water on the staff.",
        "li0.2: Take the salinity at the three marked posts, from the seaward one inwards, rinsing "
        "the probe between them.",
        "li0.3: Count the birds on the near flat for ten minutes.",
        "li0.4: Photograph the marsh edge from the concrete marker.",
    };
    for (const QString& item : items)
        EXPECT_TRUE(blocks.contains(item)) << item.toStdString() << "\n" << all.toStdString();
    // The contains checks alone would miss surplus items. An equal count shows that no wrapped
    // line or paragraph became a list item of its own.
    EXPECT_EQ(blocks.filter(QRegularExpression("^li")).size(), items.size()) << all.toStdString();
    EXPECT_TRUE(blocks.contains("p: At the site the work follows the same order every time:")) << all.toStdString();
}

TEST(PDFImporterTests, ScannedDocumentsComeBackThroughRecognition) {
    const QStringList blocks = described(PDFImporter::blocks(fixtures + "scanned.pdf", true));
    // Only the openings of the two paragraphs are compared below, so a word misread further on
    // does not fail the test. With recognition off, the same file gives no blocks.
    ASSERT_EQ(blocks.size(), 2) << blocks.join('\n').toStdString();
    EXPECT_TRUE(blocks[0].startsWith("p: The lighthouse keeper climbed the stairs")) << blocks[0].toStdString();
    EXPECT_TRUE(blocks[1].startsWith("p: In winter the storms came")) << blocks[1].toStdString();
    EXPECT_TRUE(PDFImporter::blocks(fixtures + "scanned.pdf", false).empty());
}

TEST(PDFImporterTests, ScannedDocumentsInOtherLanguagesComeBackInThem) {
    struct Case {
        const char* file;
        const char* first;
        const char* second;
    };
    for (const Case& c : {Case{"scanned-german.pdf", "p: Der alte Fährmann wohnte am Ufer des breiten Flusses",
                               "p: Wenn im Herbst der Nebel über die Wiesen zog"},
                          Case{"scanned-russian.pdf", "p: Старый мельник жил у самой реки",
                               "p: Зимой река замерзала, колесо стояло без дела"}}) {
        // No language is passed in, so the importer has to cope with German and Russian from the
        // pages alone.
        const QStringList blocks = described(PDFImporter::blocks(fixtures + c.file, true));
        ASSERT_EQ(blocks.size(), 2) << blocks.join('\n').toStdString();
        EXPECT_TRUE(blocks[0].startsWith(QString::fromUtf8(c.first))) << blocks[0].toStdString();
        EXPECT_TRUE(blocks[1].startsWith(QString::fromUtf8(c.second))) << blocks[1].toStdString();
    }
}

TEST(PDFImporterTests, TwoColumnsTableAndCode) {
    const QStringList blocks = described(PDFImporter::blocks(fixtures + "two-columns.pdf", false));
    const QString all = blocks.join('\n');
    // A head beside the page number at the page's top is a running head even on a document's
    // only page: the whole row goes.
    EXPECT_EQ(blocks.mid(0, 1), QStringList({"h1: Coastal Wetlands"})) << all.toStdString();
    EXPECT_FALSE(all.contains("Shore Notes")) << all.toStdString();
    EXPECT_FALSE(blocks.contains("q: 7")) << all.toStdString();
    // Rows are parted by "/" and cells by "|", so this one string checks the table's shape along
    // with its text.
    EXPECT_TRUE(blocks.contains("table: Habitat|Area|Depth/Marsh|12|0.5/Mangrove|30|1.2/Seagrass|8|2.0")) << all.toStdString();
    EXPECT_TRUE(blocks.contains("code: def tide(hours):\n    return hours % 12.4")) << all.toStdString();
    EXPECT_LT(all.indexOf("Salt marshes"), all.indexOf("Mangroves do"));
}

TEST(PDFImporterRuleTests, CopiesReadEveryPageOfATreeThatListsOnePageTwice) {
    // The page tree names one page object four times: each time is a page, and the copies,
    // sharing one walk of the tree, each find every page.
    PdfWriter w;
    // The numbers of the catalog and the tree are reserved first because each page names the tree
    // as its parent, while the tree's list of kids is known only once the pages are added.
    const int catalog = w.reserve();
    const int tree = w.reserve();
    const int font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    QByteArray kids;
    for (int unique = 0; unique < 2; ++unique) {
        const int content = w.add(stream("", textContent(prose)));
        const int page = w.add("<< /Type /Page /Parent " + PdfWriter::ref(tree) + " /MediaBox [0 0 612 792] /Contents " +
                               PdfWriter::ref(content) + " /Resources << /Font << /F1 " + PdfWriter::ref(font) +
                               " >> >> >>");
        // The first page is listed once and the second four times, which makes the 1 + 4 = 5 pages
        // given as /Count.
        kids += (PdfWriter::ref(page) + " ").repeated(unique == 0 ? 1 : 4);
    }
    w.set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count 5 >>");
    w.set(catalog, "<< /Type /Catalog /Pages " + PdfWriter::ref(tree) + " >>");
    const QByteArray bytes = w.bytes(catalog);

    const auto own = openDocument(bytes);
    ASSERT_TRUE(own);
    ASSERT_EQ(own->pageCount(), 5);
    ReadingBudget budget;
    // The workers share one budget, captured by reference, and are given the document opened
    // above, so `budget` and `own` must both outlive this call. A copy that counted the repeated
    // page once would have no pages 2 to 4.
    const std::map<int, int> letters = PDFImporter::eachPage<int>(
        {0, 1, 2, 3, 4}, bytes, 4, [&](const PDFDocument& doc, int index) { return doc.read(index, budget).letters; },
        PDFImporter::Deadline::max(), own.get());
    // Asserted before the loop because at(0) throws if page 0 is missing. Both page objects show
    // the same prose, so all the counts must be equal, and the last check rules out that they are
    // all zero.
    ASSERT_EQ(letters.size(), 5u);
    for (const auto& [index, count] : letters)
        EXPECT_EQ(count, letters.at(0)) << index;
    EXPECT_GT(letters.at(0), 0);
}
