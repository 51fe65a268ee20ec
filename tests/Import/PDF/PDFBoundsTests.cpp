// What a crafted PDF can make its reading cost is bounded: each file here once took minutes
// or gigabytes, and now reads its honest pages and refuses the rest.

#include "Import/PDF/PDFContentScanner.h"
#include "Import/PDF/PDFDocument.h"
#include "Import/PDF/PDFImporter.h"
#include "PDFHostileFiles.h"
#include "PDFTestDocuments.h"
#include "PDFTestLines.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::PDFTest;

namespace {

QString textOf(const QByteArray& bytes) {
    const auto doc = openDocument(bytes);
    if (!doc) return "unopened";
    return described(PDFImporter::blocks(*doc, bytes, true)).join('\n');
}

QString saved(const QTemporaryDir& dir, const QByteArray& bytes) {
    const QString path = dir.filePath("document.pdf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return path;
}

} // namespace

TEST(PDFBoundsTests, CostlyPagesAreRefusedAndTheirNeighboursRead) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* hostileText;
    };
    const std::vector<Case> cases{
        // 80 MB of spaces from a stream of a hundred kilobytes.
        {"flate", document({honestPage(0), flateBombPage(std::int64_t(80) << 20), honestPage(2)}),
         "Bomb page"},
        // A few more path operators than a page may run.
        {"paths", document({honestPage(0), pathBombPage(600'000), honestPage(2)}), "Path page"},
        // Thirty forms, each drawing the next four times.
        {"forms", formBombDocument(3, 1, 30, 4), "Deepest form"},
        // An embedded font program of 80 MB, listed and never shown.
        {"font program", fontProgramBombDocument(std::int64_t(80) << 20), "Hostile page"},
        // An annotation's appearance: 80 MB of spaces, or more path operators than a page may run.
        {"appearance bytes", appearanceBombDocument({}, QByteArray(1024, ' '), 80 << 10),
         "Hostile page"},
        {"appearance paths", appearanceBombDocument({}, "10 10 m 20 20 l S\n", 200'000),
         "Hostile page"},
        // One font more than a page may set up, each selected once.
        {"fonts", manyFontsDocument(3, 1, int(PDFContentScanner::maxFontResources) + 1, 1), "many fonts"},
        // 8,000 fonts, each selected in turn: every selection looks through all of them and
        // through those selected before it, some 96 million steps.
        {"font lookups", manyFontsDocument(3, 1, 8'000, 8'000), "many fonts"},
    };
    for (const Case& c : cases) {
        EXPECT_LT(c.bytes.size(), 1 << 20) << c.name;
        const QString all = textOf(c.bytes);
        EXPECT_TRUE(all.contains("Honest page 0")) << c.name;
        EXPECT_TRUE(all.contains("Honest page 2")) << c.name;
        EXPECT_FALSE(all.contains(c.hostileText)) << c.name;
    }
}

// A page of many fonts selected a few times, or of a few fonts selected very many times,
// costs a text layer little and is read; a document none of whose pages may be read is
// unreadable, whatever it holds: a single page of a hundred thousand fonts, each selected
// once (3.5 MB, which once took minutes and gigabytes), is refused at its scan.
TEST(PDFBoundsTests, ManyFontsAreReadUntilTheyCostMoreThanAPageMay) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
        bool read;
    };
    const std::vector<Case> cases{
        {"many fonts, few selections", manyFontsDocument(3, 1, 5'000, 500), true},
        {"few fonts, many selections", manyFontsDocument(3, 1, 20, 50'000), true},
        {"a single page of a hundred thousand fonts", manyFontsDocument(1, 0, 100'000, 100'000), false},
        {"a single page of a flate bomb", document({flateBombPage(std::int64_t(80) << 20)}), false},
    };
    for (const Case& c : cases) {
        const auto read = PDFImporter::read(saved(dir, c.bytes), false);
        if (!c.read) {
            ASSERT_TRUE(std::holds_alternative<PDFImporter::OpenFailure>(read)) << c.name;
            EXPECT_EQ(std::get<PDFImporter::OpenFailure>(read), PDFImporter::OpenFailure::unreadable) << c.name;
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<PDFImporter::FileContent>(read)) << c.name;
        QStringList texts;
        for (const Block& block : std::get<PDFImporter::FileContent>(read).blocks)
            texts.append(block.text());
        const QString all = texts.join('\n');
        for (const char* text : {"Honest page 0", "Page of many fonts", "Honest page 2"})
            EXPECT_TRUE(all.contains(text)) << c.name << ": " << text;
    }
}

TEST(PDFBoundsTests, FormsAreCountedAsDeepAsTheTextLayerDrawsThem) {
    // Twenty forms drawing the next one twice: under the form budget down to the recorded
    // depth, a million drawings below it.
    const auto doc = openDocument(formBombDocument(1, 0, 20, 2));
    ASSERT_TRUE(doc);
    ReadingBudget budget;
    EXPECT_TRUE(doc->read(0, budget).refused);
    // A plain chain of forms is drawn and read.
    const QString chain = textOf(formBombDocument(1, 0, 12, 1));
    EXPECT_TRUE(chain.contains("Honest page 0"));
    EXPECT_TRUE(chain.contains("Deepest form text"));
}

TEST(PDFBoundsTests, ASpentDocumentBudgetRefusesTheRemainingPages) {
    const auto doc = openDocument(document({honestPage(0)}));
    ASSERT_TRUE(doc);
    ReadingBudget fresh;
    EXPECT_FALSE(doc->read(0, fresh).refused);
    ReadingBudget bytes, operators;
    bytes.spend(std::size_t(ReadingBudget::mostContentBytes) + 1, 0);
    operators.spend(0, long(ReadingBudget::mostOperators) + 1);
    EXPECT_TRUE(doc->read(0, bytes).refused);
    EXPECT_TRUE(doc->read(0, operators).refused);
}

TEST(PDFBoundsTests, ManyAnnotationsKeepThePageText) {
    std::vector<PageSpec> pages;
    for (int i = 0; i < 4; ++i)
        pages.push_back(i == 2 ? annotatedPage(i, 6000) : honestPage(i));
    const QString all = textOf(document(pages));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(all.contains(QString("Honest page %1").arg(i))) << i;
}

TEST(PDFBoundsTests, PageCountAndTimeLimitEndTheReadWithTheirReason) {
    QTemporaryDir dir;
    const QString small = saved(dir, document({honestPage(0), honestPage(1)}));
    const auto past = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    const auto late = PDFImporter::read(small, false, past);
    ASSERT_TRUE(std::holds_alternative<PDFImporter::OpenFailure>(late));
    EXPECT_EQ(std::get<PDFImporter::OpenFailure>(late), PDFImporter::OpenFailure::tooLong);
    EXPECT_TRUE(std::holds_alternative<PDFImporter::FileContent>(PDFImporter::read(small, false)));

    const QString huge = saved(dir, manyPagesDocument(PDFImporter::mostPages + 1));
    const auto refused = PDFImporter::read(huge, false);
    ASSERT_TRUE(std::holds_alternative<PDFImporter::OpenFailure>(refused));
    EXPECT_EQ(std::get<PDFImporter::OpenFailure>(refused), PDFImporter::OpenFailure::tooLarge);
}

// A document long enough that its page trees are walked side by side and its objects let go
// while the text is laid out still reads every page, in order.
TEST(PDFBoundsTests, LongDocumentReadsEveryPageInOrder) {
    constexpr int pages = 2'500;
    QTemporaryDir dir;
    const QString path = saved(dir, manyPagesDocument(pages));
    const auto read = PDFImporter::read(path, false);
    ASSERT_TRUE(std::holds_alternative<PDFImporter::FileContent>(read));
    QStringList texts;
    for (const Block& block : std::get<PDFImporter::FileContent>(read).blocks)
        texts.append(block.text());
    const QString all = texts.join('\n');
    qsizetype at = -1;
    for (int page : {0, 1, pages / 2, pages - 2, pages - 1}) {
        const qsizetype found = all.indexOf(QString("Page %1 of the long report.").arg(page));
        EXPECT_GT(found, at) << page;
        at = found;
    }
}

// A page tree nested five thousand deep (a hundred thousand overflowed the stack of the
// object layer's own walk), and a node that names the root and itself among its kids (which
// made that walk refuse the file): the walk reaches every page once, in order, and ends.
TEST(PDFBoundsTests, CrookedPageTreeIsWalkedToItsEndWithEachPageOnce) {
    for (const int depth : {3, 5'000}) {
        const QString all = textOf(crookedTreeDocument(depth));
        qsizetype at = -1;
        for (int page = 0; page < 3; ++page) {
            const QString text = QString("Honest page %1").arg(page);
            const qsizetype found = all.indexOf(text);
            EXPECT_GT(found, at) << depth << " deep, page " << page << ": " << all.toStdString();
            EXPECT_EQ(all.count(text), 1) << depth << " deep, page " << page;
            at = found;
        }
    }
}
