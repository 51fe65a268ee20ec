/*
 * Checks the sizes, lines, names and pixels that text styles give. Styles take their numbers from
 * the one shared typography when they are made, so a test changes that first and then asks for a
 * new style. The fixture puts the shared settings back after each test, which keeps the tests
 * independent of their order. For drawing, two helpers paint the same line on equal blank
 * pictures, one through the style and one through the painter, and the pictures must match
 * exactly.
 */
#include "style/Faces.h"
#include "style/TextStyle.h"
#include "style/Typography.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace lumera {
namespace {

// Each case changes the shared typography; this puts it back.
struct TextStyleTest : ::testing::Test {
    // GoogleTest runs this even when an ASSERT has ended the test early, so a failure does not
    // spread to later tests. The reading family is not among the values put back: a test that sets
    // it must clear it itself.
    void TearDown() override {
        Typography& t = Typography::shared();
        t.setInterfaceSize(13);
        t.setReadingSize(15);
        t.setWideSpacing(false);
        t.setReadingFace(ReadingFace::sourceSerif);
        t.setInterfaceFace(ReadingFace::sourceSans);
    }
};

TEST_F(TextStyleTest, InterfaceStylesScaleWithTheInterfaceSize) {
    using Maker = TextStyle (*)();
    // Kept as functions, not styles, so that each style is made after the row has set its size.
    // The order must match the columns of the table below.
    const Maker makers[] = {&TextStyle::small, &TextStyle::body,  &TextStyle::bodyLoose,
                            &TextStyle::large, &TextStyle::label, &TextStyle::action,
                            &TextStyle::title, &TextStyle::badge, &TextStyle::tinyBold,
                            &TextStyle::caps};
    // size/line of each style above, at interface sizes 11, 13, 15, 17.
    const struct {
        double interface;
        // Each number is the one at 13 times the interface size over 13, rounded to a whole:
        // small's 12/16 at 17 is 15.7/20.9, so 16/21. The size of caps, the last column, goes to
        // the nearest half instead: 10.5 at 17 is 13.7, so 13.5.
        double values[10][2];
    } rows[] = {
        {11, {{10, 14}, {11, 15}, {11, 16}, {13, 17}, {9, 12}, {10, 17}, {14, 19}, {8, 8}, {8, 8}, {9, 12}}},
        {13, {{12, 16}, {13, 18}, {13, 19}, {15, 20}, {11, 14}, {12, 20}, {17, 22}, {10, 10}, {9, 10}, {10.5, 14}}},
        {15, {{14, 18}, {15, 21}, {15, 22}, {17, 23}, {13, 16}, {14, 23}, {20, 25}, {12, 12}, {10, 12}, {12, 16}}},
        {17, {{16, 21}, {17, 24}, {17, 25}, {20, 26}, {14, 18}, {16, 26}, {22, 29}, {13, 13}, {12, 13}, {13.5, 18}}},
    };
    for (const auto& row : rows) {
        Typography::shared().setInterfaceSize(row.interface);
        for (int i = 0; i < 10; ++i) {
            const TextStyle style = makers[i]();
            EXPECT_EQ(style.size, row.values[i][0]) << row.interface << " style " << i;
            EXPECT_EQ(style.line, row.values[i][1]) << row.interface << " style " << i;
        }
    }
    // At 12, caps comes to 10.5 * 12 / 13 = 9.69, which rounds to 9.5 by halves but would be 10 by
    // wholes.
    Typography::shared().setInterfaceSize(12);
    EXPECT_EQ(TextStyle::caps().size, 9.5);
}

TEST_F(TextStyleTest, SizedKeepsTheRatioOrTakesTheGivenLine) {
    Typography::shared().setInterfaceSize(13);
    EXPECT_EQ(TextStyle::body().sized(15, 20).size, 15);
    EXPECT_EQ(TextStyle::body().sized(15, 20).line, 20);
    // With no line given, the ratio of small holds: 12/16 makes 18/24.
    EXPECT_EQ(TextStyle::small().sized(18).line, 24);
    Typography::shared().setInterfaceSize(17);
    EXPECT_EQ(TextStyle::body().sized(15, 20).size, 20);
    EXPECT_EQ(TextStyle::body().sized(15, 20).line, 26);
    EXPECT_EQ(TextStyle::small().sized(18).size, 24);
    // The line fits the size after rounding: 24 at the ratio 12/16 is 32, while scaling the
    // earlier line of 24 by 17/13 would round to 31.
    EXPECT_EQ(TextStyle::small().sized(18).line, 32);
}

TEST_F(TextStyleTest, PageStylesFollowThePageSizeAndSpacing) {
    const TextStyle heading = TextStyle::pageHeading();
    EXPECT_EQ(heading.size, 18);
    EXPECT_EQ(heading.line, 24);
    // Tracking is a fraction of the size, not a length: -0.006 of 18 is -0.108.
    EXPECT_NEAR(heading.size * heading.tracking, -0.108, 1e-9);
    // Here the weight travels in the name, after the @, and the regular face is kept.
    EXPECT_EQ(heading.faceName(), "SourceSerif4Roman-Regular@620");
    EXPECT_TRUE(TextStyle::pageBody().oldStyle);
    Typography::shared().setWideSpacing(true);
    EXPECT_EQ(TextStyle::pageHeading().line, 29);
    // The spacing is still wide here, and 24 is the largest reading size the typography keeps. The
    // two checks of pageBody then differ by the spacing alone, 46 against 39.
    Typography::shared().setReadingSize(24);
    EXPECT_EQ(TextStyle::pageBody().line, 46);
    Typography::shared().setWideSpacing(false);
    EXPECT_EQ(TextStyle::pageBody().line, 39);
}

// The bold is a separate face, chosen by weight: 620 takes it and 590 does not, so the switch lies
// between them. Inter keeps its regular name even at 700, because Literata is the page face here.
// A style with no face has no face name at all.
TEST_F(TextStyleTest, OnlyThePageFaceIsSwappedForItsBold) {
    Typography::shared().setReadingFace(ReadingFace::literata);
    TextStyle style;
    style.face = QStringLiteral("Literata-Regular");
    style.axisWeight = 620;
    EXPECT_EQ(style.faceName(), "Literata-SemiBold");
    style.axisWeight = 590;
    EXPECT_EQ(style.faceName(), "Literata-Regular");
    style.face = QStringLiteral("Inter-Regular");
    style.axisWeight = 700;
    EXPECT_EQ(style.faceName(), "Inter-Regular");
    style.face.reset();
    EXPECT_FALSE(style.faceName());
}

// The shipped stand-in for the system font is Inter, which is a face of its own: the system
// face is the desktop's font, and the interface is drawn in it.
TEST_F(TextStyleTest, SystemInterfaceFaceIsTheDesktopsFont) {
    const QString desktop = QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
    ASSERT_FALSE(desktop.isEmpty());
    // Were the desktop's font Inter, the checks for the system face and for Inter would expect the
    // same family and could not tell the two settings apart.
    ASSERT_NE(desktop, "Inter") << "this desktop's font is not the stand-in";
    Typography::shared().setInterfaceFace(ReadingFace::sf);
    EXPECT_EQ(TextStyle::body().family, desktop);
    // QFontInfo reports the font actually matched, so this goes further than the family the style
    // asks for.
    EXPECT_EQ(QFontInfo(TextStyle::body().font()).family(), desktop);
    Typography::shared().setInterfaceFace(ReadingFace::inter);
    EXPECT_EQ(TextStyle::body().family, "Inter");
    // The interface face gives body a family, but caps names none.
    EXPECT_FALSE(TextStyle::caps().family);
}

TEST_F(TextStyleTest, StylesAreEqualOnlyWhenEveryFieldIsAndServeAsKeys) {
    QHash<TextStyle, int> keyed;
    keyed.insert(TextStyle::body(), 1);
    keyed.insert(TextStyle::label(), 2);
    TextStyle almost = TextStyle::body();
    // One differing field is enough to make another key. The lookup below returns its default of
    // 0, which was never stored, so it cannot be mistaken for a found entry.
    almost.capitals = true;
    EXPECT_NE(almost, TextStyle::body());
    EXPECT_EQ(keyed.value(TextStyle::body()), 1);
    EXPECT_EQ(keyed.value(almost, 0), 0);
}

// Padding is half of what the line leaves over the font's own height, above and below. A line of 2
// is less than that height, so the difference would be negative and is held at 0.
TEST_F(TextStyleTest, LineSpacingIsNeverNegative) {
    TextStyle tight = TextStyle::body();
    tight.line = 2;
    EXPECT_EQ(tight.padding(), 0);
    EXPECT_GT(tight.lineHeight(), 2);
    TextStyle loose = TextStyle::body();
    loose.line = 60;
    EXPECT_NEAR(loose.padding(), (60 - loose.lineHeight()) / 2, 1e-9);
}

TEST_F(TextStyleTest, CapitalsAndTrackingReachTheFont) {
    const QFont caps = TextStyle::caps().font();
    EXPECT_EQ(caps.capitalization(), QFont::AllUppercase);
    // Tracking of 0.06 at size 10.5 is 0.63. Qt stores letter spacing in sixty-fourths, so it can
    // come back as 0.625; the tolerance allows for that.
    EXPECT_NEAR(caps.letterSpacing(), 10.5 * 0.06, 0.02);
    // The text itself is put in capitals here, apart from the font's own capitalization.
    EXPECT_EQ(TextStyle::caps().shown("Go to"), "GO TO");
}

// A picture of the given pixel ratio; at twice the usual dots per inch when `dense`, as a
// picture drawn for another device may be.
QImage blank(double ratio, bool dense) {
    // The pixels grow with the ratio while the room in logical units stays 420 by 40, so the same
    // box serves both ratios.
    QImage image(QSize(420, 40) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    if (dense) {
        image.setDotsPerMeterX(image.dotsPerMeterX() * 2);
        image.setDotsPerMeterY(image.dotsPerMeterY() * 2);
    }
    // A new QImage holds whatever was in memory; unfilled, two pictures could differ where nothing
    // was drawn.
    image.fill(Qt::transparent);
    return image;
}

// What the painter's own single-line drawing gives, for the shaped lines kept by the style to
// be held against.
QImage drawnByPainter(const TextStyle& style, const QRectF& box, const QString& text,
                      Qt::Alignment align, double ratio, bool dense) {
    QImage image = blank(ratio, dense);
    QPainter painter(&image);
    const QFont font = style.font();
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The painter does not elide by itself, so the text is cut first. The extra half unit keeps a
    // text that just fits from being cut over a rounding difference.
    const QString fitted = QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width() + 0.5);
    painter.drawText(box, int(align) | Qt::TextSingleLine, fitted);
    return image;
}

QImage drawnByStyle(const TextStyle& style, const QRectF& box, const QString& text,
                    Qt::Alignment align, double ratio, bool dense) {
    QImage image = blank(ratio, dense);
    QPainter painter(&image);
    style.draw(painter, box, text, Qt::black, align);
    return image;
}

// A line drawn again comes from the style's shaped lines: it must give the painter's own
// pixels wherever it lands, elided or not, aligned any way, at either pixel ratio or density,
// the second time as the first.
TEST_F(TextStyleTest, DrawingALineGivesThePaintersOwnPixels) {
    // The faces named by the styles must be registered before any line is shaped, or another font
    // could stand in for them.
    Faces::registerBundledFonts();
    // The plain pictures are at the screen's density, so theirs come from shaped lines.
    ASSERT_EQ(blank(1, false).logicalDpiY(), qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY()));
    const TextStyle styles[] = {TextStyle::caps(), TextStyle::title(),
                                TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 13, 18, 430)};
    // One text is elided in the narrow boxes, one is short, and one runs right to left.
    const QString texts[] = {QStringLiteral("A long title that runs past the room it is given"),
                             QStringLiteral("21 min"), QString::fromUtf8("שלום עולם")};
    const Qt::Alignment aligns[] = {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter,
                                    Qt::AlignHCenter | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignTop,
                                    Qt::AlignLeft | Qt::AlignBottom};
    // The second pass repeats every combination, so lines kept from the first are drawn again.
    // Each pass makes 1080 comparisons.
    for (int pass = 0; pass < 2; ++pass)
        for (const TextStyle& style : styles)
            for (const QString& text : texts)
                for (const double width : {40.0, 120.5, 400.0})
                    for (const double top : {0.0, 3.25})
                        for (const Qt::Alignment align : aligns)
                            for (const double ratio : {1.0, 2.0})
                                for (const bool dense : {false, true}) {
                                    // The fractional left edge and top put the text off whole
                                    // pixels, where rounding a position differently would show.
                                    // Even the widest box ends at 405.5, inside the 420 of the
                                    // picture.
                                    const QRectF box(5.5, top, width, style.line + 4);
                                    EXPECT_EQ(drawnByStyle(style, box, text, align, ratio, dense),
                                              drawnByPainter(style, box, text, align, ratio, dense))
                                        << qPrintable(text) << " in " << width << " at " << top
                                        << ", alignment " << int(align) << ", ratio " << ratio
                                        << (dense ? ", dense" : "");
                                }
}

TEST_F(TextStyleTest, AWidthFollowsTheTextAndTheStyle) {
    const TextStyle caps = TextStyle::caps();
    const double once = caps.width(QStringLiteral("21 MIN"));
    // Asking twice checks that a repeated measurement agrees with the first; the next line holds
    // it against Qt's own.
    EXPECT_DOUBLE_EQ(caps.width(QStringLiteral("21 MIN")), once);
    EXPECT_DOUBLE_EQ(once, QFontMetricsF(caps.font()).horizontalAdvance(QStringLiteral("21 MIN")));
    EXPECT_GT(caps.width(QStringLiteral("121 MIN")), once);
    // The typography keeps 20 down to 17, which still makes caps larger than at 13.
    Typography::shared().setInterfaceSize(20);
    EXPECT_GT(TextStyle::caps().width(QStringLiteral("21 MIN")), once);
}

// Every view lays out a text as its style shows it: a paragraph of a megabyte once took the
// window while it was shaped whole, so what is shown stops at the bound with an ellipsis.
TEST_F(TextStyleTest, AShownTextStopsAtWhatAViewLaysOut) {
    // The bound counts UTF-16 code units, not characters, and the ellipsis comes on top of it.
    const qsizetype most = mostLaidOut;
    const QString face = QStringLiteral("\U0001F600"); // two code units
    struct Case {
        const char* name;
        QString text;
        QString shown;
    };
    // In the last row the pair starts on the last unit allowed. Cutting there would leave half a
    // character, so the whole pair goes and one unit fewer is shown.
    const Case cases[] = {
        {"short", "tide", "tide"},
        {"at the bound", QString(most, u'a'), QString(most, u'a')},
        {"past the bound", QString(1 << 20, u'a'), QString(most, u'a') + QChar(0x2026)},
        {"a pair of surrogates across the bound", QString(most - 1, u'a') + face + "b",
         QString(most - 1, u'a') + QChar(0x2026)},
    };
    for (const Case& c : cases) EXPECT_EQ(TextStyle::body().shown(c.text), c.shown) << c.name;
    // Capitals and the bound apply together: the cut text is in capitals and still ends with the
    // ellipsis.
    EXPECT_EQ(TextStyle::caps().shown(QString(1 << 20, u'a')), QString(most, u'A') + QChar(0x2026));
}

} // namespace
} // namespace lumera
