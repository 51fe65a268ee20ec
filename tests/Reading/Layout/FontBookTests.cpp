/*
 * Checks how a face's name and size become a Qt font, against fonts installed on the machine.
 * Names take three routes: a family with an optional style or weight suffix, a ".system-" name,
 * and an unknown name that ends up at the system font. Tests read the QFont for what was requested
 * and QFontInfo for what the font system actually matched. The last test covers the book, which
 * keeps resolved fonts per face.
 */
#include "Reading/Layout/FontBook.h"
#include "Reading/Layout/LayoutTestSupport.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <gtest/gtest.h>

using namespace lumera;
using LayoutTest::face;

class FontBookTest : public ::testing::Test {
protected:
    // The application must exist before the font database is asked anything. A skip raised here
    // also keeps the test body from running, so a machine without these fonts reports skips
    // instead of failures.
    void SetUp() override {
        LayoutTest::ensureApplication();
        if (!QFontDatabase::hasFamily("Inter") || !QFontDatabase::hasFamily("JetBrains Mono"))
            GTEST_SKIP() << "the fonts-inter and fonts-jetbrains-mono packages are missing";
    }
};

// Requests are held between 200 and 900, so 150 becomes 200 and 950 becomes 900, while 620 passes
// through unrounded. A numeric suffix beats a weight word in the name: "Inter Bold Italic@300"
// asks for 300.
TEST_F(FontBookTest, WeightedFamiliesTakeTheNearestStaticWeight) {
    // The weight asked of the font system, which matches it to the family's nearest one.
    const std::pair<const char*, int> cases[] = {
        {"Inter@620", 620},
        {"Inter@150", 200},
        {"Inter@950", 900},
        {"Inter", 400},
        {"Inter Italic", 400},
        {"Inter SemiBold", 600},
        {"Inter ExtraBold Italic", 800},
        {"Inter Bold Italic@300", 300},
    };
    for (const auto& [name, weight] : cases) {
        const QFont font = FontBook::resolve(face(name, 17));
        EXPECT_EQ(font.weight(), weight) << name;
        EXPECT_EQ(QFontInfo(font).family(), "Inter") << name;
    }
    EXPECT_TRUE(QFontInfo(FontBook::resolve(face("Inter Italic", 17))).italic());
    EXPECT_FALSE(QFontInfo(FontBook::resolve(face("Inter@700", 17))).italic());
}

TEST_F(FontBookTest, SizesArePagePoints) {
    for (double size : {11.0, 17.0, 30.0}) {
        const QFont font = FontBook::resolve(face("Inter", size));
        EXPECT_EQ(QFontInfo(font).pixelSize(), int(size));
    }
    // Twice the size, twice the advance: no hinting bends the widths.
    const QFontMetricsF small(FontBook::resolve(face("Inter", 10)));
    const QFontMetricsF large(FontBook::resolve(face("Inter", 20)));
    EXPECT_NEAR(large.horizontalAdvance("reading"), 2 * small.horizontalAdvance("reading"), 0.1);
}

TEST_F(FontBookTest, UnknownNamesFallBackToTheSystemFont) {
    const QFont plain = FontBook::resolve(face(".system-sans", 17));
    // "@bold" is no number, so it stays part of the name and gives no weight; "Sideways" is no
    // known style, so having Inter installed does not help.
    for (const char* name : {"DejaVu Serif@bold", "No Such Family", "Inter Sideways"}) {
        const QFont font = FontBook::resolve(face(name, 17));
        EXPECT_EQ(QFontInfo(font).family(), QFontInfo(plain).family()) << name;
        EXPECT_EQ(font.weight(), QFont::Normal) << name;
    }
    // The fallback is a weighted family too, so it takes the weight.
    EXPECT_EQ(FontBook::resolve(face("No Such Family@700", 17)).weight(), 700);
}

// Unlike the named family above, system names round to whole hundreds: 649.9 gives 600 and 650
// gives 700. A weight of 100 is still raised to 200.
TEST_F(FontBookTest, SystemNames) {
    struct Case {
        const char* name;
        QFont::Weight weight;
        bool italic;
    };
    const Case cases[] = {
        {".system-sans@600", QFont::DemiBold, false},
        {".system-sans@649.9", QFont::DemiBold, false},
        {".system-sans@650", QFont::Bold, false},
        {".system-sans@100", QFont::ExtraLight, false},
        {".system-sans@900", QFont::Black, false},
        {".system-sans-bold", QFont::Bold, false},
        {".system-sans-italic", QFont::Normal, true},
        {".system-serif@700", QFont::Bold, false},
        {".system-mono", QFont::Normal, false},
    };
    for (const Case& c : cases) {
        const QFont font = FontBook::resolve(face(c.name, 15));
        EXPECT_EQ(font.weight(), c.weight) << c.name;
        EXPECT_EQ(font.italic(), c.italic) << c.name;
    }
    EXPECT_EQ(QFontInfo(FontBook::resolve(face(".system-mono", 15))).family(), "JetBrains Mono");
    EXPECT_EQ(QFontInfo(FontBook::resolve(face(".system-sans", 15))).family(), "Inter");
    // Source Serif 4 is optional, so the expected family depends on what the font database holds
    // when this runs.
    const QString serif = QFontDatabase::hasFamily("Source Serif 4") ? "Source Serif 4" : "Inter";
    EXPECT_EQ(QFontInfo(FontBook::resolve(face(".system-serif@700", 15))).family(), serif);
}

TEST_F(FontBookTest, EachFaceResolvesOncePerBook) {
    FontBook book;
    LayoutFace oldStyle = face("Inter", 17);
    oldStyle.oldStyle = true;
    // Comparing addresses shows that the second request returns the stored font, not an equal
    // copy. The pointer is used only before other faces are added.
    const QFont* first = &book.font(face("Inter", 17));
    EXPECT_EQ(&book.font(face("Inter", 17)), first);
    EXPECT_EQ(book.fonts.size(), 1u);
    book.font(oldStyle);
    book.font(face("Inter", 17, 0.5)); // tracking is applied by the text setting
    EXPECT_EQ(book.fonts.size(), 3u);
}
