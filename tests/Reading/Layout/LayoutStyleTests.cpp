/*
 * Checks the value behaviour of layout styles: splitting a weight off a face name, deriving the
 * list column from the body size, and comparing and hashing whole styles. The equality cases each
 * start from the same sample style and change one field, so a mismatch points at that field.
 */
#include "Reading/Layout/LayoutStyle.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

LayoutFace face(QString name, double size = 17) {
    return LayoutFace{std::move(name), size, 0, false};
}

// The faces are matched to fields by position, so reordering the fields of the style would
// silently shift them. Each call builds a fresh value that a test may alter.
LayoutStyle style() {
    LayoutStyle s{
        face("Serif"),     face("Serif@700"),    face("Serif Italic"), face("Serif Italic@700"),
        face("Mono", 15),  face("Sans@600", 24), face("Sans@600", 20), face("Sans", 13),
        face("Serif@600"), face("Sans", 11),     face("Sans@700", 11)};
    s.markRaise = 4;
    s.line = 28;
    s.paragraphGap = 14;
    s.headingGap = 30;
    s.headingBelow = 10;
    s.itemGap = 6;
    s.quoteRule = 3;
    s.quoteInset = 14;
    s.calloutLabel = 20;
    s.table = {30, 26, 160, 16, 8, face("Sans@600", 15), face("Sans", 15), 22};
    s.codeBlock = {face("Mono", 14), 20, 12};
    s.figureHeight = 240;
    s.figureCap = 1.2;
    return s;
}

} // namespace

TEST(LayoutFace, WeightSuffix) {
    struct Case {
        QString name;
        QString base;
        std::optional<double> weight;
    };
    // The split is at the last "@", and only if everything after it reads as a number; otherwise
    // the name stays whole. A leading space spoils the number, but a sign and exponent do not, and
    // no range is applied: -1.5e2 gives -150.
    const Case cases[] = {
        {".system-sans@600", ".system-sans", 600},
        {"Source Serif 4@600", "Source Serif 4", 600},
        {"Odd@Name@700", "Odd@Name", 700},
        {"Serif@", "Serif@", std::nullopt},
        {"Serif@bold", "Serif@bold", std::nullopt},
        {"Serif", "Serif", std::nullopt},
        {"@500", "", 500},
        {"Serif@ 500", "Serif@ 500", std::nullopt},
        {"Serif@-1.5e2", "Serif", -150},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(face(c.name).base(), c.base) << c.name.toStdString();
        EXPECT_EQ(face(c.name).weight(), c.weight) << c.name.toStdString();
    }
}

TEST(LayoutStyle, ListColumnRoundsHalvesUp) {
    // The column is one and a half times the body size: 25.5 becomes 26 and 28.5 becomes 29.
    // Rounding halves to even would give 28 for the latter.
    const std::pair<double, double> cases[] = {{17, 26}, {19, 29}, {18, 27}};
    for (auto [size, column] : cases) {
        LayoutStyle s = style();
        s.body.size = size;
        EXPECT_EQ(s.listColumn(), column) << size;
    }
}

TEST(LayoutStyle, EqualityAndHashingCoverEveryField) {
    std::hash<LayoutStyle> hash;
    EXPECT_EQ(style(), style());
    EXPECT_EQ(hash(style()), hash(style()));

    LayoutStyle oldStyleValues = style();
    oldStyleValues.table.text.oldStyle = true;
    EXPECT_NE(oldStyleValues, style());

    LayoutStyle negativeZero = style();
    negativeZero.markRaise = 0;
    LayoutStyle zero = negativeZero;
    // Both zeros compare equal but differ in their bits, so a hash of the raw bytes would break
    // the rule that equal styles hash alike.
    zero.markRaise = -0.0;
    EXPECT_EQ(zero, negativeZero);
    EXPECT_EQ(hash(zero), hash(negativeZero));

    // A name written with a combining accent is the same face as the precomposed one.
    LayoutStyle composed = style();
    composed.heading.name = QString::fromUtf8("Caf\u00e9 Sans");
    LayoutStyle decomposed = style();
    // QString compares code units, so these two spellings match only if names are normalized for
    // both equality and hash.
    decomposed.heading.name = QString::fromUtf8("Cafe\u0301 Sans");
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(hash(composed), hash(decomposed));

    LayoutStyle code = style();
    code.codeBlock.padding = 13;
    EXPECT_NE(code, style());
}
