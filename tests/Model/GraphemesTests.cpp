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
