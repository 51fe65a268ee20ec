#include "Library/Search/PassageHeldTerms.h"

#include <gtest/gtest.h>
#include <string>

using namespace lumera;

namespace {

// A query with a word begun by every letter: any word of letters and digits is read again.
const std::string everyLetter = "abcdefghijklmnopqrstuvwxyz";

} // namespace

// Words of ASCII letters and digits the index splits and stems as the matcher does: only text
// beyond ASCII can hold a word the two read apart.
TEST(PassageHeldTerms, TheIndexReadsAsTheMatcherEveryWordOfASCII) {
    struct Case {
        std::string text;
        bool expected;
    };
    const Case cases[] = {
        {"", true},
        {"Plain words, with punctuation; and a dash - too.", true},
        {"In 1999 and in 2024, 40 readers came.", true},
        {"A word-2 and 3.14 and 5,000; mp3 players, the b2 reading, x86ing.", true},
        {"Caf\u00e9 culture and na\u00efve readers", true}, // "cafe" and "naive" to both
        {"readers\u00a0walk", true}, // a no-break space
        {"Stra\u00dfe", false},
        {"the \ufb01le", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(indexReadsAsMatcher(c.text, everyLetter), c.expected) << c.text;
}

// Texts are scanned eight bytes at a time: a wide byte is found at any offset, and its run is
// read whole across the bytes of two turns.
TEST(PassageHeldTerms, AWideByteCountsWhereverItStands) {
    for (std::size_t offset = 0; offset < 40; ++offset) {
        SCOPED_TRACE(offset);
        const std::string letters(offset, 'a');
        const std::string spaced = letters + (offset > 0 ? " " : "");
        EXPECT_TRUE(indexReadsAsMatcher(letters + "7 b7b and x86", everyLetter));
        EXPECT_FALSE(indexReadsAsMatcher(letters + "\u00df", everyLetter));
        EXPECT_TRUE(indexReadsAsMatcher(spaced + "stra\u00dfe b", "ab"));
        EXPECT_EQ(indexReadsAsMatcher(letters + "stra\u00dfe b", "ab"), offset == 0);
        EXPECT_TRUE(indexReadsAsMatcher(letters + "caf\u00e9", everyLetter));
        EXPECT_FALSE(indexReadsAsMatcher(letters + "\x80" + letters, everyLetter));
        EXPECT_TRUE(indexReadsAsMatcher(letters + "/:@[`{\x7f" + letters, everyLetter));
    }
}

// The marks kept beside a passage say the same without a query: the first letters of its words
// beyond ASCII that the two read apart.
TEST(PassageHeldTerms, TextMarksNameTheLettersThatBeginWordsBeyondASCII) {
    const auto letter = [](char start) { return std::int64_t(1) << (start - 'a'); };
    struct Case {
        std::string text;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"", 0},
        {"In 1999 and in 2024, 40 readers came; 7up.", 0},
        {"Mp3 players, x86 and B2", 0},
        {"x86 and stra\u00dfe", letter('s')},
        {"stra\u00dfe and mp3", letter('s')},
        {"mp3stra\u00dfe", letter('m')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textMarks(c.text), c.expected) << c.text;
    EXPECT_TRUE(marksReadAsMatcher(letter('m'), "pr"));
    EXPECT_FALSE(marksReadAsMatcher(letter('m'), "pm"));
    EXPECT_FALSE(marksReadAsMatcher(wideMark, ""));
}

// Beyond ASCII, the words of a run of letters, digits and wider characters that the index and
// the matcher fold apart, or to more than ASCII letters and digits, are marked by their first
// letters as either takes them; where the two make a different count of words of the run, a
// run of a phrase could be broken in one and not the other, and the text is marked as not told
// at all.
TEST(PassageHeldTerms, WordsBeyondASCIIAreMarkedByTheLettersTheyBeginWith) {
    const auto letter = [](char start) { return std::int64_t(1) << (start - 'a'); };
    struct Case {
        std::string text;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"\u201CRegular expressions\u201D \u2014 and nothing else", 0}, // quotes and a dash
        {"Caf\u00e9 culture of R\u00e9gis", 0},  // "cafe" and "regis" to both
        {"\u00c9t\u00e9 and \u00e9t\u00e9s", 0},
        {"readers\u00a0walk", 0}, // a no-break space, between words
        {"Caf\u00e9 Stra\u00dfe", letter('s')},
        {"Stra\u00dfe", letter('s')},        // "strasse" to the matcher, "stra\u00df" to the index
        {"the \ufb01le", letter('f')},       // "file" to the matcher only
        {"\u00e9x86 and b2", 0},
        {"S\u00f8ren x\u00b2y", letter('s') | letter('x')},
        {"\u00bd cup", 0},                   // a fraction: one word, of no letter
        {"\u0394\u03b9\u03ac\u03bb\u03bf\u03b3\u03bf\u03c2", 0}, // a Greek word
        {"a\ue000b", wideMark},              // a character of private use: a word to the index
        {"river \ue000 delta", wideMark},
        {"x \u0301 y", wideMark},            // a mark with nothing before it to join
    };
    for (const Case& c : cases)
        EXPECT_EQ(textMarks(c.text), c.expected) << c.text;
    for (std::size_t offset = 0; offset < 20; ++offset) {
        SCOPED_TRACE(offset);
        const std::string letters(offset, 'a');
        EXPECT_EQ(textMarks(letters + " stra\u00dfe " + letters), letter('s'));
        EXPECT_EQ(textMarks(letters + "stra\u00dfe"), letter(offset > 0 ? 'a' : 's'));
    }
    EXPECT_TRUE(indexReadsAsMatcher("Stra\u00dfe of readers", "r"));
    EXPECT_FALSE(indexReadsAsMatcher("Stra\u00dfe of readers", "rs"));
}
