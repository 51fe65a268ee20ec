#include "Library/Search/PassageHeldTerms.h"

#include <gtest/gtest.h>
#include <string>

using namespace lumera;

TEST(PassageHeldTerms, TheIndexReadsAsTheMatcherOnlyPlainASCIIWords) {
    struct Case {
        std::string text;
        bool expected;
    };
    const Case cases[] = {
        {"", true},
        {"Plain words, with punctuation; and a dash - too.", true},
        {"In 1999 and in 2024, 40 readers came.", true},
        {"12345678901234567890", true},
        {"A word-2 and 3.14 and 5,000.", true},
        {"mp3 players", false},
        {"players of mp3", false},
        {"7up", false},
        {"the 2nd reading", false},
        {"caf\u00e9 culture", false},
        {"readers\u00a0walk", false}, // a no-break space
        {"Stra\u00dfe", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(indexReadsAsMatcher(c.text), c.expected) << c.text;
}

// Texts are scanned eight bytes at a time: a digit or a wide byte is found at any offset, and a
// word is read whole across the bytes of two turns.
TEST(PassageHeldTerms, ADigitOrAWideByteCountsWhereverItStands) {
    for (std::size_t offset = 0; offset < 40; ++offset) {
        SCOPED_TRACE(offset);
        const std::string letters(offset, 'a');
        const std::string spaced = letters + (offset > 0 ? " " : "");
        EXPECT_EQ(indexReadsAsMatcher(letters + "7"), offset == 0);
        EXPECT_TRUE(indexReadsAsMatcher(spaced + "7 b"));
        EXPECT_FALSE(indexReadsAsMatcher(spaced + "7b and more words"));
        EXPECT_FALSE(indexReadsAsMatcher(letters + "\u00e9"));
        EXPECT_FALSE(indexReadsAsMatcher(letters + "\x80" + letters));
        EXPECT_TRUE(indexReadsAsMatcher(letters + "/:@[`{\x7f" + letters));
    }
}
