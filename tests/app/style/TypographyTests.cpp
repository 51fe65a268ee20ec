/*
 * Checks how the typography reads, limits, stores and announces its settings, and how a font
 * family picks its faces. A typography takes its values from the settings it is built on, and its
 * setters write back to them. The two ways in treat a number out of range differently: a stored
 * one is dropped for the default, while one given to a setter is moved to the nearest end. The
 * family tests need no settings and work on plain lists of weights.
 */
#include "style/Typography.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lumera {
namespace {

struct TypographyTest : ::testing::Test {
    // Must stay above the settings: its path is needed to build them, and it is destroyed after
    // them, so the folder still exists when they write out for the last time.
    QTemporaryDir folder;
    QSettings settings{folder.filePath("settings.ini"), QSettings::IniFormat};
};

TEST_F(TypographyTest, StoredValuesAreTakenOnlyWithinTheirRanges) {
    // Each row stores one key and lists all four values, so the other three show their defaults.
    // The range is checked before rounding: 11.6 would round to an allowed 12 but is refused,
    // while 12.4 is taken as 12. Halves go up, 14.5 to 15. The two face settings accept different
    // names: literata only for reading, inter only for the interface.
    const struct {
        const char* key;
        QVariant stored;
        double readingSize;
        double interfaceSize;
        ReadingFace readingFace;
        ReadingFace interfaceFace;
    } cases[] = {
        {"readingSize", 18.5, 19, 13, ReadingFace::sourceSerif, ReadingFace::sourceSans},
        {"readingSize", 30, 15, 13, ReadingFace::sourceSerif, ReadingFace::sourceSans},
        {"readingSize", 11.6, 15, 13, ReadingFace::sourceSerif, ReadingFace::sourceSans},
        {"readingSize", 12.4, 12, 13, ReadingFace::sourceSerif, ReadingFace::sourceSans},
        {"readingSize", 14.5, 15, 13, ReadingFace::sourceSerif, ReadingFace::sourceSans},
        {"readingSize", "nan", 15, 13, ReadingFace::sourceSerif, ReadingFace::sourceSans},
        {"interfaceSize", 10.9, 15, 13, ReadingFace::sourceSerif, ReadingFace::sourceSans},
        {"interfaceSize", 16.5, 15, 17, ReadingFace::sourceSerif, ReadingFace::sourceSans},
        {"readingFace", "inter", 15, 13, ReadingFace::sourceSerif, ReadingFace::sourceSans},
        {"readingFace", "literata", 15, 13, ReadingFace::literata, ReadingFace::sourceSans},
        {"interfaceFace", "literata", 15, 13, ReadingFace::sourceSerif, ReadingFace::sourceSans},
        {"interfaceFace", "ovrelMono", 15, 13, ReadingFace::sourceSerif, ReadingFace::sourceSans},
        {"interfaceFace", "inter", 15, 13, ReadingFace::sourceSerif, ReadingFace::inter},
    };
    for (const auto& c : cases) {
        // Leaves the row's key as the only one stored.
        settings.clear();
        settings.setValue(c.key, c.stored);
        const Typography typography(settings);
        EXPECT_EQ(typography.readingSize(), c.readingSize) << c.key;
        EXPECT_EQ(typography.interfaceSize(), c.interfaceSize) << c.key;
        EXPECT_EQ(typography.readingFace(), c.readingFace) << c.key;
        EXPECT_EQ(typography.interfaceFace(), c.interfaceFace) << c.key;
    }
}

TEST_F(TypographyTest, FirstLaunchHasTheDefaultsAndWritesNothing) {
    const Typography typography(settings);
    EXPECT_EQ(typography.readingFace(), ReadingFace::sourceSerif);
    EXPECT_EQ(typography.readingSize(), 15);
    EXPECT_EQ(typography.interfaceFace(), ReadingFace::sourceSans);
    EXPECT_EQ(typography.interfaceSize(), 13);
    EXPECT_FALSE(typography.readingFamily());
    EXPECT_FALSE(typography.wideSpacing());
    // Reading a default must not store it.
    EXPECT_TRUE(settings.allKeys().isEmpty());
}

TEST_F(TypographyTest, SettersWriteEveryTimeAndNotifyOnlyOnAChange) {
    Typography typography(settings);
    int told = 0;
    QObject::connect(&typography, &Typography::changed, [&told] { ++told; });
    // Setting the value already held still writes the key, though nothing is announced.
    typography.setReadingSize(15);
    EXPECT_EQ(told, 0);
    EXPECT_EQ(settings.value("readingSize").toDouble(), 15);
    typography.setReadingSize(18);
    EXPECT_EQ(told, 1);
    typography.setReadingFamily(QStringLiteral("Noto Serif"));
    EXPECT_EQ(settings.value("readingFamily").toString(), "Noto Serif");
    // No family is stored as no key at all, not as an empty text. Both calls count as changes,
    // which brings the count from 1 to 3.
    typography.setReadingFamily(std::nullopt);
    EXPECT_FALSE(settings.contains("readingFamily"));
    EXPECT_EQ(told, 3);
    typography.setWideSpacing(false);
    EXPECT_TRUE(settings.contains("wideSpacing"));
    EXPECT_EQ(told, 3);
}

TEST_F(TypographyTest, SizesThatCannotBeDrawnAreKeptWithinRange) {
    Typography typography(settings);
    const double inf = std::numeric_limits<double>::infinity();
    // Finite values go to the nearest end of 12 to 24 for reading and 11 to 17 for the interface,
    // so 20 fits the first and becomes 17 in the second. NaN and the infinities end at 15 and 13.
    // Those rows come first, while the object still holds its defaults, so they do not tell a
    // return to the default from a value left alone.
    const struct {
        double given;
        double reading;
        double interface;
    } cases[] = {
        {std::nan(""), 15, 13}, {inf, 15, 13}, {-inf, 15, 13}, {1e300, 24, 17},
        {-4, 12, 11},           {0, 12, 11},   {20, 20, 17},
    };
    for (const auto& c : cases) {
        typography.setReadingSize(c.given);
        typography.setInterfaceSize(c.given);
        EXPECT_EQ(typography.readingSize(), c.reading) << c.given;
        EXPECT_EQ(typography.interfaceSize(), c.interface) << c.given;
        // The widths follow from the size, so a size that is not finite would spread into the
        // layout.
        EXPECT_TRUE(std::isfinite(typography.widths().widest));
    }
}

TEST_F(TypographyTest, MeasureFollowsThePageSizeAndWidestNeverFallsBelowIt) {
    Typography typography(settings);
    EXPECT_EQ(typography.widths().measure, 474);
    EXPECT_GE(typography.widths().widest, 474);
    typography.setReadingSize(19);
    // Both measures fit 31.6 times the page size, rounded: 15 gives 474, and 19 gives 600.4, so
    // 600.
    EXPECT_EQ(typography.widths().measure, 600);
    typography.setWideSpacing(true);
    EXPECT_GE(typography.widths().widest, typography.widths().measure);
}

TEST_F(TypographyTest, AFamilyThatIsNotInstalledLeavesThePageFace) {
    Typography typography(settings);
    // A face other than the default, so that falling back to the chosen face can be told from
    // falling back to the default.
    typography.setReadingFace(ReadingFace::literata);
    typography.setReadingFamily(QStringLiteral("No Such Family Anywhere"));
    EXPECT_EQ(typography.readingFonts().regular, "Literata-Regular");
    EXPECT_EQ(typography.readingFonts().bold, "Literata-SemiBold");
}

TEST(FontFamily, RegularBoldAndItalicAreChosenByWeight) {
    using M = FontFamily::Member;
    // Regular is the upright nearest to weight 5. For bold the heavier of 9 and 11 wins, and the
    // italic is taken from the slanted members.
    const auto heavy = FontFamily::make("A", {{"A5", 5, false}, {"A9", 9, false},
                                              {"A11", 11, false}, {"A5i", 5, true}});
    ASSERT_TRUE(heavy);
    EXPECT_EQ(heavy->regular, "A5");
    EXPECT_EQ(heavy->bold, "A11");
    EXPECT_TRUE(heavy->hasBold);
    EXPECT_EQ(heavy->italic, "A5i");

    const auto light = FontFamily::make("B", {M{"B3", 3, false}, M{"B7", 7, false}});
    ASSERT_TRUE(light);
    EXPECT_EQ(light->regular, "B3"); // 3 and 7 are as near to 5: the first wins
    // A weight of 7 is too light to count as bold, so bold and italic both fall back to the
    // regular face.
    EXPECT_FALSE(light->hasBold);
    EXPECT_EQ(light->bold, "B3");
    EXPECT_EQ(light->italic, "B3");

    // A family needs an upright member: an italic alone gives none, just as an empty list does.
    EXPECT_FALSE(FontFamily::make("C", {M{"Ci", 5, true}}));
    EXPECT_FALSE(FontFamily::make("D", {}));
}

TEST(FontFamily, FontSystemWeightsMapOntoTheListScale) {
    // Values past either end stop at 1 and 13. Between steps the nearest counts, and 450, halfway
    // from 400 to 500, goes up to 6.
    const struct {
        int system;
        int list;
    } cases[] = {{100, 1}, {300, 3}, {400, 5}, {500, 6}, {600, 8},
                 {700, 9}, {900, 13}, {0, 1},  {1000, 13}, {450, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(FontFamily::listWeight(c.system), c.list) << c.system;
}

} // namespace
} // namespace lumera
