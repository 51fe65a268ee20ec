/*
 * Runs content streams built in memory through PDFContentScanner and checks what the scan leaves
 * behind: recorded text shows, image rectangles, fonts, and the matrices and text state as they
 * stand at the end. The fixture owns a QPDF document; stream() makes objects in it, scan() feeds
 * one to a new scanner with parsed resources and hands the scanner back for inspection. Tests with
 * forms or images build their resources first and link the streams in by key, since a stream can't
 * be written inside parsed text. The remaining tests check the parsing of CID width arrays under
 * an entry budget, and the family and style read from font names.
 */
#include "Import/PDF/FontStyle.h"
#include "Import/PDF/PDFContentScanner.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include <chrono>

using namespace lumera;

namespace {

// An empty document to own the streams of one test's content.
class ScannerTest : public ::testing::Test {
protected:
    // Must run before stream() is called, because new streams are attached to this document.
    void SetUp() override { pdf.emptyPDF(); }

    // Copies the parsed entries one by one onto the dictionary the new stream already has, so that
    // dictionary is extended and not replaced. The text can't hold another stream; tests that need
    // one add it afterwards with replaceKey.
    QPDFObjectHandle stream(const std::string& content, const std::string& dictionary = "<< >>") {
        QPDFObjectHandle made = QPDFObjectHandle::newStream(&pdf, content);
        QPDFObjectHandle extra = QPDFObjectHandle::parse(dictionary);
        for (const std::string& key : extra.getKeys())
            made.getDict().replaceKey(key, extra.getKey(key));
        return made;
    }

    // Scans `content` with a simple font F1 (every glyph 500 units) and the given resources.
    PDFContentScanner scan(const std::string& content,
                           const std::string& resources = "<< /Font << /F1 << /Type /Font "
                                                          "/Subtype /Type1 /BaseFont /Helvetica >> >> >>") {
        PDFContentScanner scanner;
        scanner.scan(stream(content), QPDFObjectHandle::parse(resources));
        return scanner;
    }

    // Each test gets a fixture of its own, and so a new document. It has to outlive the use of the
    // handles made from it.
    QPDF pdf;
};

// Positions come out of matrix arithmetic in floating point, so they are compared with a small
// tolerance. A failure is reported at these lines, not at the caller's.
void expectPoint(QPointF actual, double x, double y) {
    EXPECT_NEAR(actual.x(), x, 1e-9);
    EXPECT_NEAR(actual.y(), y, 1e-9);
}

} // namespace

TEST_F(ScannerTest, ShowRecordsStartEndSizeAndText) {
    const PDFContentScanner s = scan("BT /F1 12 Tf 72 700 Td (Hello) Tj ET");
    ASSERT_EQ(s.shows.size(), 1u);
    const PDFContentScanner::Show& show = s.shows[0];
    expectPoint(show.start, 72, 700);
    // Five glyphs of 500/1000 at size 12 advance 5 * 0.5 * 12 = 30, so the show ends at 72 + 30 =
    // 102.
    expectPoint(show.end, 102, 700);
    EXPECT_DOUBLE_EQ(show.size, 12);
    EXPECT_EQ(show.text, QStringLiteral("Hello"));
    EXPECT_EQ(show.count, 5);
    // An index into the scanner's fonts, where the one font used has place 0.
    EXPECT_EQ(show.font, 0);
    // The text matrix has moved by the same advance and can still be read after ET.
    EXPECT_NEAR(s.tm.tx, 72 + 30, 1e-9);
    ASSERT_EQ(s.fonts.size(), 1u);
    EXPECT_EQ(s.fonts[0].family, QStringLiteral("Helvetica"));
}

// Only whole names act: a name that begins or ends like an operator, or holds one, is
// ignored, and so are its operands.
TEST_F(ScannerTest, OnlyAnOperatorsWholeNameActs) {
    struct Case {
        const char* between; // written between moving to 72 700 and showing
        double x;            // where the show then starts
    };
    // A move that acts takes the start from 72 to 82; an ignored one leaves it at 72. In the last
    // case the move stays in force after Q, so saving and restoring the state doesn't cover the
    // text position.
    const std::vector<Case> cases{
        {"10 0 Td", 82},     {"10 0 Tdx", 72},    {"10 0 T", 72},      {"10 0 d", 72},
        {"10 0 xTd", 72},    {"10 0 TD", 82},     {"10 0 Td\x01", 72}, {"10 0 T\x01", 72},
        {"q 10 0 Td Q", 82},
    };
    for (const Case& c : cases) {
        const PDFContentScanner s = scan(std::string("BT /F1 12 Tf 72 700 Td ") + c.between + " (a) Tj ET");
        ASSERT_EQ(s.shows.size(), 1u) << c.between;
        EXPECT_NEAR(s.shows[0].start.x(), c.x, 1e-9) << c.between;
    }
}

TEST_F(ScannerTest, ArrayAdjustmentsMoveAndSpace) {
    struct Case {
        const char* array;
        double advance;
        const char* text;
    };
    // The five letters advance 30 at size 12, and an adjustment n takes away n / 1000 * 12. So
    // -250 adds 3 (33), -150 adds 1.8 (31.8) and 500 takes away 6 (24). The gap of 250 is wide
    // enough to be read as a space in the text, the gap of 150 is not.
    for (const Case& c : {Case{"[(Hel) -250 (lo)]", 33, "Hel lo"}, Case{"[(Hel) -150 (lo)]", 31.8, "Hello"},
                          Case{"[(Hel) 500 (lo)]", 24, "Hello"}}) {
        const PDFContentScanner s = scan(std::string("BT /F1 12 Tf 72 700 Td ") + c.array + " TJ ET");
        ASSERT_EQ(s.shows.size(), 1u) << c.array;
        EXPECT_NEAR(s.shows[0].end.x() - 72, c.advance, 1e-9) << c.array;
        EXPECT_EQ(s.shows[0].text, QString::fromLatin1(c.text)) << c.array;
    }
}

TEST_F(ScannerTest, CodesCountAndDecideTheAsciiText) {
    const std::string type0 =
        "<< /Font << /F1 << /Type /Font /Subtype /Type0 /BaseFont /Mincho "
        "/DescendantFonts [<< /Subtype /CIDFontType2 /DW 1000 >>] >> >> >>";
    // Five bytes in a two-byte font: two pairs and a lone last byte.
    PDFContentScanner s = scan("BT /F1 10 Tf (ABCDE) Tj ET", type0);
    ASSERT_EQ(s.shows.size(), 1u);
    EXPECT_EQ(s.shows[0].count, 3);
    // The bytes are ASCII letters, but read in pairs they give codes such as 0x4142, so the show
    // must have no text instead of "ABCDE".
    EXPECT_EQ(s.shows[0].text, std::nullopt);
    EXPECT_NEAR(s.shows[0].end.x(), 30, 1e-9) << "default width 1000 for each of 3 codes";

    // Code 200 is not printable ASCII: no text, but it counts and advances.
    s = scan("BT /F1 10 Tf (A\\310B) Tj ET");
    ASSERT_EQ(s.shows.size(), 1u);
    EXPECT_EQ(s.shows[0].count, 3);
    EXPECT_EQ(s.shows[0].text, std::nullopt);
    // Three codes of 5 units each: the unprintable one is as wide as the letters here.
    EXPECT_NEAR(s.shows[0].end.x(), 15, 1e-9);

    // An empty string shows nothing and records no show.
    s = scan("BT /F1 10 Tf () Tj ET");
    EXPECT_TRUE(s.shows.empty());
}

TEST_F(ScannerTest, TextWithoutAGoodFontRecordsNothing) {
    PDFContentScanner s = scan("BT 72 700 Td (Hello) Tj ET");
    EXPECT_TRUE(s.shows.empty());
    EXPECT_NEAR(s.tm.tx, 72, 1e-9) << "the text matrix does not move";

    s = scan("BT /F1 12 Tf (A) Tj /Nope 12 Tf (B) Tj ET");
    // /Nope isn't in the resources. Selecting it clears the font instead of keeping F1, so B is
    // not shown with the wrong widths.
    ASSERT_EQ(s.shows.size(), 1u);
    EXPECT_EQ(s.shows[0].text, QStringLiteral("A"));
    EXPECT_EQ(s.text.font, std::nullopt);

    // Operands of the wrong type leave the operator without effect.
    s = scan("BT /F1 (x) Tf (A) Tj ET");
    EXPECT_TRUE(s.shows.empty());
}

TEST_F(ScannerTest, TextStateShapesTheAdvance) {
    // Word spacing applies to code 32 only; the " operator sets both spacings first.
    PDFContentScanner s = scan("BT /F1 10 Tf 5 Tw (a b) Tj ET");
    // Three glyphs of 5 units make 15, and the single space adds the word spacing of 5 once.
    EXPECT_NEAR(s.shows[0].end.x(), 15 + 5, 1e-9);
    s = scan("BT /F1 10 Tf 14 TL 0 2 (a b) \" ET");
    ASSERT_EQ(s.shows.size(), 1u);
    EXPECT_DOUBLE_EQ(s.text.wordSpace, 0);
    EXPECT_DOUBLE_EQ(s.text.charSpace, 2);
    // Character spacing is added after each of the three codes, the last one included.
    EXPECT_NEAR(s.shows[0].end.x(), 15 + 3 * 2, 1e-9);
    EXPECT_NEAR(s.shows[0].start.y(), -14, 1e-9) << "moved to the next line first";

    s = scan("BT /F1 10 Tf 50 Tz (ab) Tj ET");
    EXPECT_NEAR(s.shows[0].end.x(), 5, 1e-9) << "Tz 50 halves the advance";
    s = scan("BT /F1 10 Tf 3 Ts 0 100 Td (ab) Tj ET");
    // The rise of 3 lifts the recorded points above the baseline at 100.
    EXPECT_NEAR(s.shows[0].start.y(), 103, 1e-9);
    EXPECT_NEAR(s.shows[0].end.y(), 103, 1e-9);

    // TD sets the leading that T* and ' then use.
    s = scan("BT /F1 10 Tf 0 700 TD 0 -12 TD (a) ' ET");
    // The first TD sets the leading to -700 and the second replaces it with 12. The ' operator
    // then moves down another 12 before showing, which gives 700 - 12 - 12 = 676.
    EXPECT_DOUBLE_EQ(s.text.leading, 12);
    expectPoint(s.shows[0].start, 0, 700 - 12 - 12);
}

TEST_F(ScannerTest, MatricesScalePositionsAndSizes) {
    PDFContentScanner s = scan("2 0 0 2 0 0 cm BT /F1 12 Tf 10 20 Td (ab) Tj ET");
    expectPoint(s.shows[0].start, 20, 40);
    // Two glyphs advance 12 units in text space, which the doubled matrix turns into 24 on the
    // page.
    expectPoint(s.shows[0].end, 20 + 24, 40);
    EXPECT_DOUBLE_EQ(s.shows[0].size, 24);

    s = scan("BT /F1 1 Tf 0 10 -10 0 300 400 Tm (a) Tj ET");
    EXPECT_DOUBLE_EQ(s.shows[0].size, 10) << "size from the rotated matrix";
    // The matrix turns the text's x axis into the page's y axis, ten times as long. A glyph of
    // half a unit therefore moves the end up by 5, from 400 to 405.
    expectPoint(s.shows[0].end, 300, 405);

    // q and Q restore the matrix and the text state; Q with nothing saved is harmless.
    s = scan("Q q 3 0 0 3 0 0 cm /F1 9 Tf Q BT (a) Tj ET");
    EXPECT_EQ(s.ctm, Affine());
    EXPECT_TRUE(s.shows.empty()) << "the font was set inside q...Q";
}

TEST_F(ScannerTest, ImagesAndFormsFromResources) {
    QPDFObjectHandle resources = QPDFObjectHandle::parse("<< /XObject << >> >>");
    // The handle returned by getKey refers to the same dictionary, so replacing a key through it
    // changes the resources themselves.
    resources.getKey("/XObject").replaceKey(
        "/Im1", stream("", "<< /Subtype /Image /Width 1 /Height 1 >>"));
    PDFContentScanner s;
    s.scan(stream("q 200 0 0 100 50 60 cm /Im1 Do Q q -200 0 0 100 250 0 cm /Im1 Do Q /Missing Do"),
           resources);
    ASSERT_EQ(s.images.size(), 2u);
    EXPECT_EQ(s.images[0], QRectF(50, 60, 200, 100));
    // An image fills the unit square. Under this matrix x runs from 250 back to 50, and the
    // rectangle must still come out with a positive width. /Missing names nothing and adds no
    // image.
    EXPECT_EQ(s.images[1], QRectF(50, 0, 200, 100)) << "standardized";

    // A form with its own matrix and font resource, drawing text.
    QPDFObjectHandle form = stream("BT /F2 10 Tf (ab) Tj ET",
                                   "<< /Subtype /Form /Matrix [1 0 0 1 100 0] /Resources << /Font << /F2 << "
                                   "/Subtype /Type1 /BaseFont /Courier >> >> >> >>");
    QPDFObjectHandle page = QPDFObjectHandle::parse("<< /XObject << >> >>");
    page.getKey("/XObject").replaceKey("/Fm1", form);
    PDFContentScanner scanner;
    scanner.scan(stream("/Fm1 Do /Fm1 Do"), page);
    ASSERT_EQ(scanner.shows.size(), 2u);
    // The form's own matrix moves its text by 100. The second drawing starts from the page's
    // matrix again, so the shift doesn't add up.
    expectPoint(scanner.shows[0].start, 100, 0);
    EXPECT_TRUE(scanner.fonts[0].mono);
    EXPECT_EQ(scanner.fonts.size(), 1u) << "one font dictionary, built once";
    EXPECT_EQ(scanner.depth, 0);
    EXPECT_EQ(scanner.ctm, Affine());
}

TEST_F(ScannerTest, FormsStopAtTheDepthLimit) {
    // Seven forms inside one another, each showing one letter; the seventh is not scanned.
    std::vector<QPDFObjectHandle> forms;
    for (int i = 0; i < 7; ++i)
        forms.push_back(stream("BT /F1 10 Tf (x) Tj ET" + std::string(i < 6 ? " /Next Do" : ""),
                               "<< /Subtype /Form >>"));
    for (int i = 0; i < 6; ++i)
        forms[std::size_t(i)].getDict().replaceKey(
            "/Resources", QPDFObjectHandle::parse("<< /XObject << >> >>"));
    // Linking waits until the forms exist, since each one refers to the one after it.
    for (int i = 0; i < 6; ++i)
        forms[std::size_t(i)].getDict().getKey("/Resources").getKey("/XObject").replaceKey(
            "/Next", forms[std::size_t(i + 1)]);
    QPDFObjectHandle resources = QPDFObjectHandle::parse(
        "<< /Font << /F1 << /Subtype /Type1 /BaseFont /Times-Roman >> >> /XObject << >> >>");
    resources.getKey("/XObject").replaceKey("/Next", forms[0]);
    PDFContentScanner s;
    s.scan(stream("/Next Do"), resources);
    EXPECT_EQ(s.shows.size(), 6u) << "fonts fall back to the page's resources";

    // A form that draws itself is scanned six deep and stops.
    QPDFObjectHandle self = stream("BT /F1 10 Tf (x) Tj ET /Self Do", "<< /Subtype /Form >>");
    // The form has no /Resources, so both /Self and /F1 are looked up in the page's, and that lets
    // it find itself.
    resources.getKey("/XObject").replaceKey("/Self", self);
    PDFContentScanner again;
    again.scan(stream("/Self Do"), resources);
    EXPECT_EQ(again.shows.size(), 6u);
    EXPECT_EQ(again.depth, 0);
}

TEST_F(ScannerTest, CraftedFormFanOutEndsWithinTheBudget) {
    // Six forms deep, each drawing the next ten times: millions of form scans unless bounded.
    QPDFObjectHandle resources = QPDFObjectHandle::parse(
        "<< /Font << /F1 << /Subtype /Type1 /BaseFont /Times-Roman >> >> /XObject << >> >>");
    QPDFObjectHandle next;
    // Built from the innermost form outwards, as each level names the one made before it. One /Top
    // means 1 + 10 + 100 + 1,000 + 10,000 + 100,000 = 111,111 scans, and the page asks for twenty
    // of them.
    for (int level = 0; level < 6; ++level) {
        std::string content = "BT /F1 10 Tf (x) Tj ET";
        if (level > 0)
            for (int i = 0; i < 10; ++i)
                content += " /Next Do";
        QPDFObjectHandle form = stream(content, "<< /Subtype /Form >>");
        if (level > 0) {
            form.getDict().replaceKey("/Resources", QPDFObjectHandle::parse("<< /XObject << >> >>"));
            form.getDict().getKey("/Resources").getKey("/XObject").replaceKey("/Next", next);
        }
        next = form;
    }
    resources.getKey("/XObject").replaceKey("/Top", next);
    std::string page;
    for (int i = 0; i < 20; ++i)
        page += "/Top Do ";
    PDFContentScanner s;
    s.scan(stream(page), resources);
    EXPECT_TRUE(s.exhausted());
    // A scanned form adds at most one show, so the number of shows bounds the number of forms
    // scanned.
    EXPECT_LE(s.shows.size(), std::size_t(PDFContentScanner::maxForms + 1));
    // The depth must return to 0 even when the budget ends the scan inside nested forms.
    EXPECT_EQ(s.depth, 0);
}

TEST(CidWidthsTests, ArraysAndRanges) {
    struct Case {
        const char* w;
        std::unordered_map<long, double> widths;
    };
    // Two notations are mixed: a first code with a list gives one width to each following code,
    // while first, last and width give the same width to the whole range. So 1 [500 600] sets
    // codes 1 and 2, and 10 20 700 sets the eleven codes from 10 to 20.
    const std::vector<Case> cases{
        {"[1 [500 600] 10 20 700]",
         {{1, 500}, {2, 600}, {10, 700}, {11, 700}, {12, 700}, {13, 700}, {14, 700}, {15, 700},
          {16, 700}, {17, 700}, {18, 700}, {19, 700}, {20, 700}}},
        {"[5 3 700 1 [9]]", {}},                      // last below first ends the parsing
        {"[1 [500 /x 700] 4 /y]", {{1, 500}, {3, 700}}}, // skipped items keep their positions
        {"[0 70000 5]", {}},                          // a range of 65,536 codes or more
        {"[/x 1 2 3]", {}},
        {"[]", {}},
    };
    for (const Case& c : cases) {
        // Passed by address, so each case gets a full budget of its own, whatever the one before
        // used.
        long budget = PDFContentScanner::maxWidthEntries;
        EXPECT_EQ(PDFContentScanner::cidWidths(QPDFObjectHandle::parse(c.w), &budget), c.widths) << c.w;
    }
}

TEST(CidWidthsTests, ManyLargeRangesStopAtTheEntryBudget) {
    std::string w = "[";
    // The ranges start 70,000 apart and span 65,536 codes, so none overlap: together they ask for
    // 6,553,600 entries.
    for (int i = 0; i < 100; ++i)
        w += std::to_string(i * 70000) + " " + std::to_string(i * 70000 + 65535) + " 500 ";
    w += "]";
    long budget = PDFContentScanner::maxWidthEntries;
    const auto widths = PDFContentScanner::cidWidths(QPDFObjectHandle::parse(w), &budget);
    EXPECT_LE(long(widths.size()), PDFContentScanner::maxWidthEntries);
    EXPECT_GT(widths.size(), 0u);
    // The budget may be used up but not overdrawn.
    EXPECT_GE(budget, 0);
}

TEST_F(ScannerTest, FontDescriptorsWidenTheStyle) {
    const PDFContentScanner s = scan(
        "BT /F1 10 Tf (a) Tj /F2 10 Tf (a) Tj /F3 10 Tf (a) Tj ET",
        "<< /Font << "
        "/F1 << /Subtype /TrueType /BaseFont /ABCDEF+Plain /FirstChar 97 /Widths [250] "
        "/FontDescriptor << /Flags 262145 /MissingWidth 321 >> >> "
        "/F2 << /Subtype /TrueType /FontDescriptor << /FontName /Other /ItalicAngle -12 "
        "/FontWeight 700 >> >> "
        "/F3 << /Subtype /Type3 /FontMatrix [0.01 0 0 0.01 0 0] /Widths [50] /FirstChar 97 >> "
        ">> >>");
    ASSERT_EQ(s.fonts.size(), 3u);
    EXPECT_EQ(s.fonts[0].name, QStringLiteral("Plain"));
    // The name says nothing of style here. The flags 262145 are 262144 + 1, the ForceBold and
    // FixedPitch bits of a PDF font descriptor.
    EXPECT_TRUE(s.fonts[0].mono && s.fonts[0].bold && !s.fonts[0].italic);
    EXPECT_DOUBLE_EQ(s.fonts[0].defaultWidth, 321);
    EXPECT_NEAR(s.shows[0].end.x(), 2.5, 1e-9);
    // Without a /BaseFont the name is taken from the descriptor; italic comes from the slanted
    // angle and bold from the weight of 700.
    EXPECT_EQ(s.fonts[1].name, QStringLiteral("Other"));
    EXPECT_TRUE(s.fonts[1].italic && s.fonts[1].bold && !s.fonts[1].mono);
    // A Type 3 width is scaled by the font's own matrix, not by 1/1000: 50 * 0.01 * 10 = 5.
    EXPECT_NEAR(s.shows[2].end.x() - s.shows[2].start.x(), 5, 1e-9) << "Type3 font matrix scale";
}

// A text layer decodes the embedded program of every font in a resource dictionary each
// time it draws with that dictionary: a form drawn often with a large program in its
// resources costs the page each time, while the bytes decoded to measure it count once.
TEST_F(ScannerTest, EmbeddedFontProgramsCostEveryDrawingThatSetsThemUp) {
    constexpr std::size_t programSize = std::size_t(1) << 20;
    QPDFObjectHandle program = stream(std::string(programSize, ' '));
    QPDFObjectHandle font = QPDFObjectHandle::parse(
        "<< /Subtype /Type0 /BaseFont /Big /DescendantFonts [<< /Subtype /CIDFontType0 "
        "/FontDescriptor << /FontName /Big >> >>] >>");
    // The program is a stream, so it is put in after parsing, through handles that reach the
    // descriptor inside the font.
    font.getKey("/DescendantFonts")
        .getArrayItem(0)
        .getKey("/FontDescriptor")
        .replaceKey("/FontFile3", program);
    // The form's content is empty: what it costs comes from its resources, not from any text
    // drawn.
    QPDFObjectHandle form = stream("", "<< /Subtype /Form >>");
    form.getDict().replaceKey("/Resources", QPDFObjectHandle::parse("<< /Font << >> >>"));
    form.getDict().getKey("/Resources").getKey("/Font").replaceKey("/Big", font);
    QPDFObjectHandle resources = QPDFObjectHandle::parse("<< /XObject << >> >>");
    resources.getKey("/XObject").replaceKey("/Logo", form);
    // Each call scans a page of its own with a new scanner; only the cache, passed by pointer,
    // carries over from one to the next.
    const auto drawnTimes = [&](int times, PDFContentScanner::FontCache* cache) {
        std::string content;
        for (int i = 0; i < times; ++i)
            content += "/Logo Do ";
        auto scanner = std::make_unique<PDFContentScanner>(cache);
        scanner->scan(stream(content), resources);
        return scanner;
    };
    // "/Logo Do " is 9 bytes long, so ten drawings make 90 bytes of page content.
    const std::size_t pageBytes = 10 * std::string("/Logo Do ").size();
    PDFContentScanner::FontCache cache;
    const auto few = drawnTimes(10, &cache);
    EXPECT_FALSE(few->exhausted());
    EXPECT_EQ(few->contentBytes(), programSize + pageBytes) << "measured once";
    EXPECT_EQ(drawnTimes(10, &cache)->contentBytes(), pageBytes) << "already measured";
    // The division rounds down, so one more drawing takes the summed program bytes past the limit.
    // The cache already knows the program by then, which shows that the cost of drawing is counted
    // apart from measuring.
    const int past = int(PDFContentScanner::maxContentBytes / programSize) + 1;
    EXPECT_TRUE(drawnTimes(past, &cache)->exhausted());
}

TEST(FontStyleTests, NamesGiveFamilyAndStyle) {
    struct Case {
        const char* font;
        const char* name;
        const char* family;
        bool mono, bold, italic;
    };
    // The subset prefix is dropped when it has six letters before the plus, so "ABC+" stays. The
    // family is what stands before the hyphen or comma, and a name with nothing before its hyphen
    // is kept whole.
    const std::vector<Case> cases{
        {"ABCDEF+Helvetica-BoldOblique", "Helvetica-BoldOblique", "Helvetica", false, true, true},
        {"Arial,Bold", "Arial,Bold", "Arial", false, true, false},
        {"Palatino-BdIt", "Palatino-BdIt", "Palatino", false, false, true},
        {"CMTT10", "CMTT10", "CMTT10", true, false, false},
        {"Minion-Bd", "Minion-Bd", "Minion", false, true, false},
        {"Garamond-I", "Garamond-I", "Garamond", false, false, true},
        {"ABC+Courier", "ABC+Courier", "ABC+Courier", true, false, false},
        {"---", "---", "---", false, false, false},
        {"", "", "", false, false, false},
    };
    for (const Case& c : cases) {
        const FontStyle style(QString::fromLatin1(c.font));
        EXPECT_EQ(style.name, QString::fromLatin1(c.name)) << c.font;
        EXPECT_EQ(style.family, QString::fromLatin1(c.family)) << c.font;
        EXPECT_EQ(style.mono, c.mono) << c.font;
        EXPECT_EQ(style.bold, c.bold) << c.font;
        EXPECT_EQ(style.italic, c.italic) << c.font;
    }
}
