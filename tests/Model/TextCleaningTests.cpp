/*
 * Checks the cleaning of text, where normalize takes styled runs and collapse takes a plain
 * string. Both reduce a stretch of white space to one space, drop it at the two ends and remove
 * certain invisible characters. normalize also follows a stretch across the borders of runs and
 * merges neighbours whose marks and link target are equal. Both tests are tables of input and
 * expected output, so a new case is a new row.
 */
#include "Model/TextCleaning.h"

#include <gtest/gtest.h>

using namespace lumera;
using Runs = std::vector<lumera::Run>;

namespace {

// Reads up to the terminating zero, so a text cannot contain U+0000 itself.
QString u(const char16_t* text) {
    return QString::fromUtf16(text);
}

} // namespace

TEST(TextCleaning, WhiteSpaceBecomesOneSpaceAcrossRuns) {
    struct Row {
        const char* what;
        Runs input;
        Runs expected;
    };
    const lumera::Run linkRun{"site", Marks::link, "https://a.org"};
    // A space belongs to the run where its stretch began. In "plain " and " bold" that is the
    // first run, so the second loses its own space. In "a", "  ", "b" the stretch begins in the
    // strong run, which then merges with the strong "b" into " b". When nothing is left, the
    // result is an empty list, not a list with one empty run.
    const Row rows[] = {
        {"runs with equal marks merge",
         {lumera::Run{"  one "}, lumera::Run{"\n two"}},
         {lumera::Run{"one two"}}},
        {"an empty run between equal runs vanishes",
         {lumera::Run{"a"}, lumera::Run{"", Marks::strong}, lumera::Run{"b"}},
         {lumera::Run{"ab"}}},
        {"the space stays where the stretch began",
         {lumera::Run{"plain "}, lumera::Run{" bold", Marks::strong}},
         {lumera::Run{"plain "}, lumera::Run{"bold", Marks::strong}}},
        {"a trailing run of white space goes, with the space before it",
         {lumera::Run{"end "}, lumera::Run{" \t ", Marks::emphasis}},
         {lumera::Run{"end"}}},
        {"a run of only spaces followed by text keeps nothing of its own",
         {lumera::Run{"a"}, lumera::Run{"  ", Marks::strong}, lumera::Run{"b", Marks::strong}},
         {lumera::Run{"a"}, lumera::Run{" b", Marks::strong}}},
        {"links merge only with the same target",
         {linkRun, linkRun, lumera::Run{"x", Marks::link, "https://b.org"}},
         {lumera::Run{"sitesite", Marks::link, "https://a.org"},
          lumera::Run{"x", Marks::link, "https://b.org"}}},
        {"a link and a plain run with the same marks differ",
         {lumera::Run{"a", Marks::link}, lumera::Run{"b", Marks::link, "https://a.org"}},
         {lumera::Run{"a", Marks::link}, lumera::Run{"b", Marks::link, "https://a.org"}}},
        {"a run of eight ending in a space meets one that begins with one",
         {lumera::Run{"abcdefg "}, lumera::Run{" hijklmnop", Marks::strong}},
         {lumera::Run{"abcdefg "}, lumera::Run{"hijklmnop", Marks::strong}}},
        {"nothing left", {lumera::Run{" \n "}, lumera::Run{u(u"\u200B")}}, {}},
        {"no runs", {}, {}},
    };
    for (const Row& row : rows) {
        // Copies that share no text with the row: cleaning works where the runs lie, and a
        // row's own runs must come out as they went in.
        Runs untouched;
        // Building from pointer and size copies the characters. Copying the QString itself would
        // only share its buffer.
        for (const lumera::Run& run : row.input)
            untouched.push_back({QString(run.text.constData(), run.text.size()), run.marks, run.url});
        // The row is passed as a named value here and must survive, as the next check confirms.
        // The later call hands over a temporary instead, and both ways must give the same result.
        EXPECT_EQ(TextCleaning::normalize(row.input), row.expected) << row.what;
        EXPECT_EQ(row.input, untouched) << row.what << ": the given runs stay as they were";
        EXPECT_EQ(TextCleaning::normalize(Runs(untouched)), row.expected) << row.what << ", taken";
    }
}

TEST(TextCleaning, CollapseCleansPlainText) {
    struct Row {
        QString input;
        QString expected;
    };
    // Removed characters do not break up a stretch: space, U+200B, space still becomes one space.
    // Not every control character is white space: tab, U+0085 and U+2028 turn into a space, while
    // U+0001 and U+007F stay. For the steps of eight, "abcdefg  xy" has 11 characters with spaces
    // at indexes 7 and 8. The first eight end at index 7, so the double space lies across the
    // edge, and the last eight cover indexes 3 to 10.
    const Row rows[] = {
        {u(u"hy\u00ADphen"), "hyphen"},
        {u(u"zero\u200B width"), "zero width"},
        {u(u"\uFEFFstart"), "start"},
        {u(u"object\uFFFC here"), "object here"},
        {u(u"a\u200D"), u(u"a\u200D")}, // joiner clustered with the letter stays
        {u(u"\u200Da"), "a"},           // alone at the start it goes
        {u(u"\U0001F469\u200D\U0001F4BB"), u(u"\U0001F469\u200D\U0001F4BB")},
        {u(u"no\u00A0break\ttab\u2028line"), "no break tab line"},
        {u(u"crlf\r\n\r\nnext"), "crlf next"},
        {u(u"ideo\u3000space \u200B next"), "ideo space next"},
        {u(u"e\u0301 accent"), u(u"e\u0301 accent")},
        // Latin text below the combining marks, with its own spaces and invisibles.
        {u(u"caf\u00E9\u0085\u00A0 na\u00EFve\u00AD \u00B7 x\x01y"),
         u(u"caf\u00E9 na\u00EFve \u00B7 x\x01y")},
        {" \t clean already ", "clean already"},
        // Longer text is looked at eight characters at a time: faults at and across the edges.
        {"seven c  two spaces across the first edge", "seven c two spaces across the first edge"},
        {"sixteen chars ok  then two", "sixteen chars ok then two"},
        {"a tab past eight\there", "a tab past eight here"},
        // The last few characters past the last whole eight are looked at in one more eight,
        // overlapping those before.
        {"abcdefg  xy", "abcdefg xy"},
        {"abcdefghi\tjk", "abcdefghi jk"},
        {u(u"abcdefghij\u00A0k"), "abcdefghij k"},
        {"abcdefghijk  ", "abcdefghijk"},
        {"abcdefghi jk", "abcdefghi jk"},
        {u(u"clean eight then\u00A0nbsp and\u00ADsoft"), "clean eight then nbsp andsoft"},
        {u(u"clean eight then caf\u00E9 e\u0301"), u(u"clean eight then caf\u00E9 e\u0301")},
        {u(u"delete \u007F stays, a line\nbreak does not"),
         u(u"delete \u007F stays, a line break does not")},
        {"   ", ""},
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TextCleaning::collapse(row.input), row.expected) << row.input.toStdString();
}
