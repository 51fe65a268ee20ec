/*
 * Checks how face names such as "Name@620" become fonts, first through the plain string and weight
 * tables, then through Qt's font matching. The later tests depend on the application-wide font
 * database, so those that need the shipped faces register them before resolving one. Where the
 * outcome depends on what is installed, a test skips itself, or first asserts that the effect it
 * looks for can be seen at all.
 */
#include "style/Faces.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QFontMetricsF>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lumera {
namespace {

// A suffix counts as a weight only when it reads as a finite number; otherwise the whole string
// stays the name and the weight is 400. So "a@b@700" gives "a@b" and 700, while "Face@nan" is kept
// whole, although Qt's number parsing accepts "nan" and "inf".
TEST(Faces, NameAndWeightAreSplitAtTheLastAt) {
    const struct {
        const char* face;
        const char* name;
        double weight;
    } cases[] = {
        {"SourceSerif4Roman-Regular@620", "SourceSerif4Roman-Regular", 620},
        {"SourceSerif4Roman-Regular@100", "SourceSerif4Roman-Regular", 100},
        {"Inter-Regular@bold", "Inter-Regular@bold", 400},
        {"Inter-Regular", "Inter-Regular", 400},
        {"a@b@700", "a@b", 700},
        {"Face@nan", "Face@nan", 400},
        {"Face@inf", "Face@inf", 400},
        {"", "", 400},
    };
    for (const auto& c : cases) {
        const Faces::Split split = Faces::split(c.face);
        EXPECT_EQ(split.name, c.name) << c.face;
        EXPECT_EQ(split.weight, c.weight) << c.face;
    }
}

// The weight is cut, not rounded: 620.9 gives "F@620", and 400.5 becomes 400, the regular weight,
// which is written without a suffix. A huge finite weight is held to 1000000 either way, because
// converting a double that does not fit an integer is undefined in C++.
TEST(Faces, FaceNameDropsTheFractionAndNeverConvertsAnUnboundedWeight) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double weight;
        const char* expected;
    } cases[] = {
        {400, "F"}, {620, "F@620"}, {620.9, "F@620"}, {400.5, "F"},
        {std::nan(""), "F"}, {inf, "F"}, {1e300, "F@1000000"}, {-1e300, "F@-1000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Faces::faceName("F", c.weight), c.expected) << c.weight;
}

TEST(Faces, OnlyTheSourceSerifFacesAreVariable) {
    EXPECT_TRUE(Faces::isVariable("SourceSerif4Roman-Regular"));
    EXPECT_TRUE(Faces::isVariable("SourceSerif4Italic-Italic"));
    EXPECT_FALSE(Faces::isVariable("Literata-Regular"));
}

TEST(Faces, WeightTablesAgree) {
    using W = Faces::Weight;
    EXPECT_EQ(Faces::numericWeight(W::semibold), 600);
    // The enum's black is 800 here, whereas Qt's own QFont::Black is 900, so the two scales can't
    // be swapped by name.
    EXPECT_EQ(Faces::numericWeight(W::black), 800);
    EXPECT_EQ(Faces::fontListWeight(W::heavy), 11);
    EXPECT_EQ(Faces::systemWeight(W::medium), QFont::Medium);
}

TEST(Faces, ShippedFacesResolveToTheirFamiliesAndUnknownOnesToASystemFont) {
    Faces::registerBundledFonts();
    // Bold faces are found by family and style: some shipped weights carry a family name
    // of their own ("Literata SemiBold"), so the test asks for a heavier face, not a name.
    const QString sample = QStringLiteral("Reading the margin");
    const auto advance = [&sample](const char* face) {
        return QFontMetricsF(Faces::font(face, false, 18)).horizontalAdvance(sample);
    };
    const struct {
        const char* face;
        const char* family;
        const char* regular;
        bool italic;
    } cases[] = {
        {"SourceSerif4Roman-Regular", "Source Serif 4", nullptr, false},
        {"SourceSerif4Roman-Regular@620", "Source Serif 4", "SourceSerif4Roman-Regular", false},
        {"SourceSerif4Italic-Italic", "Source Serif 4", nullptr, true},
        {"Literata-SemiBold", "Literata", "Literata-Regular", false},
        {"Inter-Regular_SemiBold", "Inter", "Inter-Regular", false},
        {"OvrelMono-Regular", "JetBrains Mono", nullptr, false},
    };
    for (const auto& c : cases) {
        // QFontInfo reports the font that was really matched, while QFont would only repeat the
        // family asked for.
        const QFontInfo info(Faces::font(c.face, false, 18));
        EXPECT_TRUE(info.family().startsWith(c.family)) << c.face;
        EXPECT_EQ(info.italic(), c.italic) << c.face;
        // Heavier letters run wider, so a strictly greater advance shows that the weight took
        // effect; a fallback to the regular face would give equal widths. Rows without a regular
        // face check family and slant alone.
        if (c.regular) {
            EXPECT_GT(advance(c.face), advance(c.regular)) << c.face;
        }
    }
    const QFont unknown = Faces::font("No-Such-Face", false, 13);
    EXPECT_FALSE(unknown.family().isEmpty());
    const QFont mono = Faces::systemFont(12, Faces::Weight::regular, Faces::Design::monospaced);
    EXPECT_TRUE(QFontInfo(mono).fixedPitch());
}

TEST(Faces, AFontAddedLaterIsFoundForAFaceResolvedBefore) {
    Faces::registerBundledFonts();
    const QString file =
        QStringLiteral(LUMERA_FIXTURES_DIR "/../../third_party_assets/node_modules/katex/dist/fonts/KaTeX_Main-Regular.ttf");
    if (!QFileInfo::exists(file)) GTEST_SKIP() << "no font file to add: " << file.toStdString();
    const auto family = [] { return QFontInfo(Faces::font(QStringLiteral("KaTeX_Main"), false, 16)).family(); };
    // The lambda resolves the face anew at each call. Resolving it before the font is added
    // matters: a result remembered from here must be dropped once the database changes, both when
    // the font arrives and when it leaves.
    ASSERT_NE(family(), QStringLiteral("KaTeX_Main")) << "the family is installed already: this test shows nothing";
    EXPECT_EQ(family(), family()) << "a resolved face stays the same";
    const int added = QFontDatabase::addApplicationFont(file);
    ASSERT_GE(added, 0);
    EXPECT_EQ(family(), QStringLiteral("KaTeX_Main"));
    // Removal also puts the shared font database back for tests that run later in the same
    // process.
    QFontDatabase::removeApplicationFont(added);
    EXPECT_NE(family(), QStringLiteral("KaTeX_Main"));
}

// The glyphs a line of text is drawn with, and those its characters map to one by one.
std::pair<QList<quint32>, QList<quint32>> facesDrawnAndTyped(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QList<quint32> drawn;
    QList<quint32> typed;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        drawn += run.glyphIndexes();
        // This maps the whole text, not just the run's part of it, so the two lists can agree only
        // when the line is shaped as a single run. Keep the sample texts to characters that one
        // font covers.
        typed += run.rawFont().glyphIndexesForString(text);
    }
    return {drawn, typed};
}

TEST(Faces, TextSetAsTypedKeepsItsCharactersWhereTheFaceWouldSwapThem) {
    const QFont plain = Faces::systemFont(13, Faces::Weight::regular, Faces::Design::standard);
    if (!QFontInfo(plain).family().startsWith(QLatin1String("Inter")))
        GTEST_SKIP() << "the interface face with contextual alternates is not installed";
    // The interface face draws a times sign between figures and an arrow for "->".
    const auto [swapped, typedBefore] = facesDrawnAndTyped(QStringLiteral("1x2"), plain);
    // Without a visible swap in the plain font, the comparisons below would pass even if asTyped
    // did nothing.
    ASSERT_NE(swapped, typedBefore) << "the face no longer swaps: this test shows nothing";
    for (const char* text : {"lzo1x 1", "1x2", "3x4 m", "a -> b", "lzo1x"}) {
        const auto [drawn, typed] =
            facesDrawnAndTyped(QString::fromLatin1(text), Faces::asTyped(plain));
        EXPECT_EQ(drawn, typed) << text;
    }
    // Whatever else the font asked for stays.
    QFont hinted = plain;
    hinted.setStyleStrategy(QFont::PreferAntialias);
    // The strategy is a set of flags, so the test looks for this one bit and leaves room for
    // others that asTyped may add.
    EXPECT_TRUE(Faces::asTyped(hinted).styleStrategy() & QFont::PreferAntialias);
}

} // namespace
} // namespace lumera
