#include "Import/PDF/OCRImporter.h"
#include "Import/PDF/PDFDocument.h"
#include "PDFTestDocuments.h"
#include "PDFTestFiles.h"
#include "support/MappedLibraries.h"

#include <QRegularExpression>
#include <cstdio>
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

// A start that reads a PDF with a text layer maps none of the recognizer's libraries: they
// come with the first page that is a picture of text.
TEST(OCRImporterTests, RecognizerLoadsWithTheFirstPictureOfText) {
    LUMERA_IN_FRESH_PROCESS([] {
        bool passed = !PDFImporter::blocks(fixtures + "typeset/groff-embedded.pdf", true).empty();
        for (const char* library : {"lumera-ocr.so", "libtesseract.so", "liblept.so"})
            passed &= test::expectMapped(library, false, "after a PDF of text is read");
        const auto doc = openDocument(fixtures + "scanned.pdf");
        const auto rendered = doc ? OCRImporter::render(*doc, 0) : std::nullopt;
        passed &= rendered && !OCRImporter::recognize(rendered->first, true).empty();
        for (const char* library : {"lumera-ocr.so", "libtesseract.so"})
            passed &= test::expectMapped(library, true, "after a scanned page is read");
        return passed;
    });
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

namespace ocrlanguage {

// The words of a text without the punctuation around them.
QStringList wordsOf(const QString& text) {
    QStringList words;
    for (QString word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        while (!word.isEmpty() && word.front().isPunct())
            word.remove(0, 1);
        while (!word.isEmpty() && word.back().isPunct())
            word.chop(1);
        if (!word.isEmpty()) words.append(word);
    }
    return words;
}

// The share of the written words read back right and in their order: the longest sequence
// the two have in common, over the words written.
double wordsRight(const QStringList& written, const QStringList& read) {
    std::vector<std::vector<int>> common(written.size() + 1, std::vector<int>(read.size() + 1, 0));
    for (qsizetype i = 1; i <= written.size(); ++i)
        for (qsizetype j = 1; j <= read.size(); ++j)
            common[i][j] = written[i - 1] == read[j - 1] ? common[i - 1][j - 1] + 1
                                                         : std::max(common[i - 1][j], common[i][j - 1]);
    return written.isEmpty() ? 1 : double(common[written.size()][read.size()]) / double(written.size());
}

struct ScannedPage {
    const char* file;
    int page;
    const char* language;
    double least; // share of the words read right; English pages read without a slip
    const char* text; // as the fixture script draws it, or a stretch of it
};

const char* const manualFirstPage =
    "It does this using the X11 extension for testing input and other parts of the X11 window system. If the "
    "first argument names a file, the commands are read from that file, one command a line.";
const char* const manualSecondPage =
    "Move the window to a new place on the screen. The command exits with zero when every command it was "
    "given succeeded.";

// Drawn by tests/fixtures/pdf/make_fixtures.py, the manual pages by make_manual_scans.py.
const ScannedPage scannedPages[] = {
    // The strip of first lines on a manual page's second page, its head and a few short lines,
    // looks Cyrillic to the script detection, though it is not sure of it; on the German page
    // it is surer, but the Russian reading is poor.
    {"scanned-manual-150.pdf", 0, "eng", 1.0, manualFirstPage},
    {"scanned-manual-150.pdf", 1, "eng", 1.0, manualSecondPage},
    {"scanned-manual-300.pdf", 0, "eng", 1.0, manualFirstPage},
    {"scanned-manual-300.pdf", 1, "eng", 1.0, manualSecondPage},
    {"scanned-manual-german.pdf", 0, "deu", 0.9,
     "liest die Bögen eines oder mehrerer Rundgänge und gibt für jede Art die Zahl der gesehenen Vögel aus, "
     "nach der größten Zahl zuerst geordnet."},
    // Its first lines Russian, most of it English: the reading the recognizer is surer of.
    {"scanned-mixed.pdf", 0, "eng", 0.95,
     "The lighthouse keeper climbed the stairs at dusk and lit the lamp before the fishing boats came "
     "home. Each night he wrote the weather in a book that his father had kept before him."},
    {"scanned.pdf", 0, "eng", 1.0,
     "The lighthouse keeper climbed the stairs at dusk and lit the lamp before the fishing boats came "
     "home. Each night he wrote the weather in a book that his father had kept before him. In winter the "
     "storms came from the north and the waves broke over the rocks below the tower. The keeper listened "
     "to the wind and waited for the morning, when the sea would be calm again."},
    {"scanned-german.pdf", 0, "deu", 0.95,
     "Der alte Fährmann wohnte am Ufer des breiten Flusses und brachte jeden Morgen die Bäuerinnen mit "
     "ihren Körben über das grüne Wasser. Im Sommer saß er abends vor seiner Hütte und hörte den Fröschen "
     "zu, die im Schilf unermüdlich sangen. Wenn im Herbst der Nebel über die Wiesen zog, wartete er "
     "geduldig, bis die Sonne durchbrach. Niemand wusste, wie viele Jahre er schon dort lebte, aber alle "
     "Kinder im Dorf kannten ihn gut."},
    {"scanned-russian.pdf", 0, "rus", 0.95,
     "Старый мельник жил у самой реки и каждое утро открывал тяжёлые ворота своей мельницы. Летом к нему "
     "приходили крестьяне из соседних деревень и привозили на телегах мешки с золотым зерном. Зимой река "
     "замерзала, колесо стояло без дела, и мельник чинил старые корзины у тёплой печки. Вечерами он "
     "рассказывал внукам длинные истории о метелях, волках и дальних зимних дорогах."},
};

} // namespace ocrlanguage

TEST(OCRImporterTests, ScannedPagesAreReadInTheirOwnLanguage) {
    for (const ocrlanguage::ScannedPage& page : ocrlanguage::scannedPages) {
        SCOPED_TRACE(std::string(page.file) + " page " + std::to_string(page.page + 1));
        const auto doc = openDocument(fixtures + page.file);
        ASSERT_TRUE(doc);
        const auto rendered = OCRImporter::render(*doc, page.page);
        ASSERT_TRUE(rendered);
        const OCRImporter::Reading reading = OCRImporter::read(rendered->first, false);
        EXPECT_EQ(reading.language, page.language);
        const auto lines = OCRImporter::layout(reading.observations, rendered->second);
        const QString read = texts(lines).join(' ');
        const double right =
            ocrlanguage::wordsRight(ocrlanguage::wordsOf(QString::fromUtf8(page.text)), ocrlanguage::wordsOf(read));
        EXPECT_GE(right, page.least) << read.toStdString();
        std::printf("%s page %d: %.1f%% of the words right\n", page.file, page.page + 1, 100 * right);
    }
}

TEST(OCRImporterTests, BlankImageFindsNothing) {
    OCRImporter::Image blank;
    blank.width = 200;
    blank.height = 100;
    blank.pixels.assign(200 * 100, 255);
    EXPECT_TRUE(OCRImporter::recognize(blank, false).empty());
    EXPECT_TRUE(OCRImporter::recognize(OCRImporter::Image{}, true).empty());
    // Nothing to tell a language by: the page is read as English.
    EXPECT_EQ(OCRImporter::read(blank, false).language, OCRImporter::englishLanguage);
    EXPECT_TRUE(OCRImporter::read(blank, true).observations.empty());
    EXPECT_EQ(OCRImporter::read(OCRImporter::Image{}, false).language, OCRImporter::englishLanguage);
}
