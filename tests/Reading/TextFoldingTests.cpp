#include "Reading/TextFolding.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

const QString eAcute = QString::fromUtf8("\u00e9");
const QString eWithMark = QString::fromUtf8("e\u0301");

} // namespace

TEST(TextFolding, CaseAndDiacriticsFold) {
    struct Case {
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {"Café", "cafe"},
        {"CAFE" + eWithMark, "cafee"},
        {QString::fromUtf8("Straße"), "strasse"},
        {QString::fromUtf8("naïve Ünïcödé"), "naive unicode"},
        {QString::fromUtf8("ΣΊΣΥΦΟΣ"), QString::fromUtf8("σισυφοσ")},
        {"plain ascii, 42!", "plain ascii, 42!"},
        {QString::fromUtf8("\U0001D400x"), QString::fromUtf8("\U0001D400x")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextFolding::folded(c.text, Folding::caseAndDiacritics), c.expected)
            << c.text.toStdString();
}

TEST(TextFolding, CanonicalKeepsCaseAndAccentsButNotTheirForm) {
    EXPECT_TRUE(TextFolding::equivalent("caf" + eAcute, "caf" + eWithMark));
    EXPECT_FALSE(TextFolding::equivalent(u"cafe", "caf" + eAcute));
    EXPECT_FALSE(TextFolding::equivalent(u"Cafe", u"cafe"));
    // Marks in either order are the same character.
    EXPECT_TRUE(TextFolding::equivalent(QString::fromUtf8("q\u0307\u0323"),
                                        QString::fromUtf8("q\u0323\u0307")));
}

TEST(TextFolding, MatchesMapBackToTheOriginalUnits) {
    // "Ŝtraße" with a decomposed first letter: folded "strasse".
    QString original = QString::fromUtf8("Le S\u0302tra\u00dfe ici");
    FoldedText folded(original, Folding::caseAndDiacritics);
    auto needle = TextFolding::folded(QString::fromUtf8("STRASSE"), Folding::caseAndDiacritics);
    EXPECT_EQ(folded.find(needle, 0, original.size()), (TextSpan{3, 7}));
    // The window must hold the whole match.
    EXPECT_EQ(folded.find(needle, 0, 9), std::nullopt);
    EXPECT_EQ(folded.find(needle, 4, original.size()), std::nullopt);
    EXPECT_EQ(folded.find(u"ici", 0, original.size()), (TextSpan{11, 3}));
    EXPECT_EQ(folded.find(u"", 0, original.size()), std::nullopt);
}

TEST(TextFolding, MatchesBeginAndEndOnWholeCharacters) {
    // Half of what "ß" folds to is no match; nor is a base letter without its mark.
    FoldedText sharp(QString::fromUtf8("\u00df"), Folding::caseAndDiacritics);
    EXPECT_EQ(sharp.find(u"s", 0, 1), std::nullopt);
    EXPECT_EQ(sharp.find(u"ss", 0, 1), (TextSpan{0, 1}));

    QString text = "caf" + eWithMark + " cafe";
    FoldedText canonical(text, Folding::canonical);
    EXPECT_EQ(canonical.find(u"cafe", 0, text.size()), (TextSpan{6, 4}));
    EXPECT_EQ(
        canonical.find(TextFolding::folded("caf" + eAcute, Folding::canonical), 0, text.size()),
        (TextSpan{0, 5}));
}

TEST(TextFolding, AlphanumericsAreLettersMarksAndNumbers) {
    for (char32_t c : {U'a', U'Z', U'\u00e9', U'\u0301', U'7', U'\u0663', U'\u4e2d'})
        EXPECT_TRUE(TextFolding::isAlphanumeric(c)) << unsigned(c);
    for (char32_t c : {U' ', U'-', U'\'', U'\u2019', U'.', U'(', U'\u00a0'})
        EXPECT_FALSE(TextFolding::isAlphanumeric(c)) << unsigned(c);
}
