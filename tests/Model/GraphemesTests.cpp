#include "Model/Graphemes.h"

#include <QString>
#include <gtest/gtest.h>

using namespace lumera;

// Long texts are looked at several units at a time before the break rules are asked: a unit
// that needs those rules counts wherever it falls, in any place of a stretch or in the tail.
TEST(Graphemes, CountsWhereverAJoiningUnitFalls) {
    const QString ascii = QStringLiteral("abcdefghijklmnopqrstuvw");
    for (qsizetype at = 0; at < ascii.size(); ++at) {
        QString marked = ascii;
        marked.insert(at + 1, QChar(0x0301)); // a combining acute joins the letter before it
        EXPECT_EQ(Graphemes::count(marked), ascii.size()) << "mark after " << at;
        QString lineEnd = ascii;
        lineEnd.insert(at, QStringLiteral("\r\n")); // one character of two units
        EXPECT_EQ(Graphemes::count(lineEnd), ascii.size() + 1) << "line end at " << at;
        QString lastAlone = ascii;
        lastAlone[at] = QChar(0x02FF); // the last unit that always stands alone
        EXPECT_EQ(Graphemes::count(lastAlone), ascii.size()) << "U+02FF at " << at;
        EXPECT_EQ(Graphemes::bounds(marked).size(), std::size_t(ascii.size()) + 1) << at;
    }
    EXPECT_EQ(Graphemes::count(u"\U0001F600 and \U0001F1EB\U0001F1F7 too"), 11);
    EXPECT_EQ(Graphemes::count(u""), 0);
}

// Typeset punctuation (curly quotes, dashes, ellipses, primes) counts a character a unit, in
// a stretch or in the tail, and still joins a mark that follows it; the joiners and controls
// beside those ranges still go by the break rules.
TEST(Graphemes, CountsTypesetPunctuationAsCharactersOfTheirOwn) {
    const QString quoted = QStringLiteral(u"\u2018It\u2019s \u2014 so\u2026\u201D said \u2030 \u205E the 1\u2032 end");
    EXPECT_EQ(Graphemes::count(quoted), quoted.size());
    EXPECT_EQ(Graphemes::bounds(quoted).size(), std::size_t(quoted.size()) + 1);
    EXPECT_TRUE(Graphemes::unitsAreCharacters(quoted));
    const struct {
        const char16_t* text;
        qsizetype characters;
    } cases[] = {
        {u"abcdefgh\u2019\u0301ijklmnop", 17}, // an acute on the apostrophe joins it
        {u"\u2019\u0301", 1},
        {u"abcdefghijkl\u200Dmnop", 16},      // a zero-width joiner joins the letter before it
        {u"a\u200Db", 2},
        {u"abcdefgh\u2028ijklmnop", 17},      // a line separator stands alone
        {u"abcdefgh\u2060ijkl\r\nmnop", 18}, // a word joiner, and a line end of two units
        {u"\u2009thin\u200Aspaces\u200B", 13},
    };
    for (const auto& one : cases) {
        const QString text = QString::fromUtf16(one.text);
        EXPECT_EQ(Graphemes::count(text), one.characters) << text.toStdString();
        EXPECT_EQ(qsizetype(Graphemes::bounds(text).size()) - 1, one.characters) << text.toStdString();
    }
}
