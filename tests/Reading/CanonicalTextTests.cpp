#include "Reading/CanonicalText.h"

#include <gtest/gtest.h>

using namespace lumera;
using Span = CanonicalText::Span;

namespace {

const QString eAcute = QStringLiteral("\u00e9");    // é as one code point
const QString eAndMark = QStringLiteral("e\u0301"); // é as e + combining acute
const QString dotBelowAcute = QStringLiteral("a\u0323\u0301");
const QString acuteDotBelow = QStringLiteral("a\u0301\u0323");

} // namespace

TEST(CanonicalTextTests, EqualityIgnoresCompositionButNotCaseOrSpacing) {
    struct Case {
        QString a, b;
        bool equal;
    };
    const Case cases[] = {
        {"caf" + eAcute, "caf" + eAndMark, true},
        {dotBelowAcute, acuteDotBelow, true}, // marks in another order, same meaning
        {QStringLiteral("\u212b"), QStringLiteral("\u00c5"), true}, // Angstrom sign, A ring
        {"Caf" + eAcute, "caf" + eAcute, false},
        {"end", "end ", false},
        {"e", eAcute, false},
        {"", "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanonicalText::equal(c.a, c.b), c.equal)
            << c.a.toStdString() << " / " << c.b.toStdString();
}

TEST(CanonicalTextTests, OccurrencesAreReportedInOriginalUnits) {
    // "Un café, un cafe\u0301." with the quote written composed: both spellings match.
    const QString text = "Un caf" + eAcute + ", un caf" + eAndMark + ".";
    const auto found = CanonicalText(text).occurrences("caf" + eAcute);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], (Span{3, 7}));
    EXPECT_EQ(found[1], (Span{12, 17})); // the decomposed spelling is one unit longer
}

TEST(CanonicalTextTests, MatchesNeverSplitACharacterFromItsMarks) {
    struct Case {
        QString text, needle;
        std::vector<Span> expected;
    };
    const Case cases[] = {
        {eAcute, "e", {}},               // e is not é
        {eAndMark, "e", {}},             // nor when é is spelled decomposed
        {eAndMark + "e", "e", {{2, 3}}}, // the bare e after it is found
        {QStringLiteral("a\u0301"), QStringLiteral("\u0301"), {}},
        {QStringLiteral("\uac00"), QStringLiteral("\u1100"), {}}, // Hangul syllable vs its jamo
        {QStringLiteral("x\U0001F600y"), QStringLiteral("\U0001F600"), {{1, 3}}},
        {"aaa", "aa", {{0, 2}, {1, 3}}}, // overlapping occurrences are all found
        {"abc", "", {}},
        {"", "a", {}},
        {"Word word", "word", {{5, 9}}}, // case counts
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanonicalText(c.text).occurrences(c.needle), c.expected)
            << c.text.toStdString() << " / " << c.needle.toStdString();
}

TEST(CanonicalTextTests, ReorderedMarksMatchInPlace) {
    const QString text = "x " + dotBelowAcute + " y";
    EXPECT_EQ(CanonicalText(text).occurrences(acuteDotBelow), (std::vector<Span>{{2, 5}}));
}
