#include "Reading/TextFolding.h"

#include <gtest/gtest.h>

using namespace lumera;

TEST(TextFolding, CaseAndDiacriticsFoldAway) {
    struct Case {
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {QString::fromUtf8("Café"), "cafe"},
        {QString::fromUtf8("CAFE\u0301"), "cafe"},
        {QString::fromUtf8("Straße"), "strasse"},
        {QString::fromUtf8("naïve Ünïcödé"), "naive unicode"},
        {QString::fromUtf8("ΣΊΣΥΦΟΣ"), QString::fromUtf8("σισυφοσ")},
        {"plain ASCII, 42!", "plain ascii, 42!"},
        {QString::fromUtf8("\U0001D400x"), QString::fromUtf8("\U0001D400x")},
        {QString::fromUtf8("\u0301a"), "a"}, // a mark with nothing to sit on
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextFolding::folded(c.text), c.expected) << c.text.toStdString();
}

TEST(TextFolding, MatchesMapBackToTheOriginalUnits) {
    // "Ŝtraße" with a decomposed first letter folds to "strasse".
    QString original = QString::fromUtf8("Le S\u0302tra\u00dfe ici");
    FoldedText folded(original);
    QString needle = TextFolding::folded(u"STRASSE");
    EXPECT_EQ(folded.find(needle, 0, original.size()), (TextRange{3, 7}));
    // The window must hold the whole match.
    EXPECT_EQ(folded.find(needle, 0, 9), std::nullopt);
    EXPECT_EQ(folded.find(needle, 4, original.size()), std::nullopt);
    EXPECT_EQ(folded.find(u"ici", 0, original.size()), (TextRange{11, 3}));
    EXPECT_EQ(folded.find(u"ici", 12, original.size()), std::nullopt);
    EXPECT_EQ(folded.find(u"", 0, original.size()), std::nullopt);
}

TEST(TextFolding, MatchesBeginAndEndOnWholeCharacters) {
    // Half of what "ß" folds to is no match.
    FoldedText sharp(QString::fromUtf8("\u00df"));
    EXPECT_EQ(sharp.find(u"s", 0, 1), std::nullopt);
    EXPECT_EQ(sharp.find(u"ss", 0, 1), (TextRange{0, 1}));
    // A later whole match is still found after a partial one.
    FoldedText text(QString::fromUtf8("\u00df s"));
    EXPECT_EQ(text.find(u"s", 0, 3), (TextRange{2, 1}));
}

TEST(TextFolding, AlphanumericsAreLettersMarksAndNumbers) {
    for (char32_t c : {U'a', U'Z', U'\u00e9', U'\u0301', U'7', U'\u0663', U'\u4e2d', U'\u00b2'})
        EXPECT_TRUE(TextFolding::isAlphanumeric(c)) << unsigned(c);
    for (char32_t c : {U' ', U'-', U'\'', U'\u2019', U'.', U'(', U'\u00a0', U'_'})
        EXPECT_FALSE(TextFolding::isAlphanumeric(c)) << unsigned(c);
}

// A character of one code point folds the same however often it comes, and otherwise where a
// mark joins it: Greek's iota below folds to an iota after its letter.
TEST(TextFolding, ACharacterFoldsAloneAsBeforeAJoiningMark) {
    for (int time = 0; time < 3; ++time) {
        EXPECT_EQ(TextFolding::folded(QString::fromUtf8("\u03B1")), QString::fromUtf8("\u03B1"));
        EXPECT_EQ(TextFolding::folded(QString::fromUtf8("\u03B1\u0345")),
                  QString::fromUtf8("\u03B1\u03B9"));
        EXPECT_EQ(TextFolding::folded(QString::fromUtf8("\u00C9\u00E9\U0001D400\u00DF")),
                  QString::fromUtf8("ee\U0001D400ss"));
    }
    FoldedText folded(QString::fromUtf8("x\u00DF\u00DFy"));
    EXPECT_EQ(folded.find(u"ssssy", 0, 4), (TextRange{1, 3}));
}
