#include "Reading/SentenceSegmenter.h"

#include <string>
#include <gtest/gtest.h>

using namespace lumera;

namespace segmenter_tests {

// The sentences of `text`, each ended by "|".
std::string pieces(const QString& text) {
    SentenceSegmenter segmenter;
    QString result;
    for (const TextRange& range : segmenter.ranges(text))
        result += text.mid(range.location, range.length) + u'|';
    return result.toStdString();
}

} // namespace segmenter_tests

TEST(SentenceSegmenter, AnInitialInsideANameEndsNoSentence) {
    struct Case {
        const char* text;
        const char* sentences;
    };
    const Case cases[] = {
        {"It was developed by Eric A. Raymond in 1997. It spread.",
         "It was developed by Eric A. Raymond in 1997. |It spread.|"},
        {"J. R. R. Tolkien wrote it.", "J. R. R. Tolkien wrote it.|"},
        {"Edited by J. A. Smith and others.", "Edited by J. A. Smith and others.|"},
        {"She served in the U.S. Army for years.", "She served in the U.S. Army for years.|"},
        // A capitalised opener after the letter: the letter ended the sentence.
        {"We chose plan A. Then we left.", "We chose plan A. |Then we left.|"},
        {"The answer is B. It was clear.", "The answer is B. |It was clear.|"},
        {"Written by A. Smith. The end.", "Written by A. Smith. |The end.|"},
        // Not an initial: a word before the stop, a lower-case letter, a line break.
        {"He met Eric. Raymond was late.", "He met Eric. |Raymond was late.|"},
        {"Take vitamin c. Rest well.", "Take vitamin c. |Rest well.|"},
        {"Signed, Eric A.\nRaymond", "Signed, Eric A.\n|Raymond|"},
        {"The grade was A.", "The grade was A.|"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(segmenter_tests::pieces(c.text), c.sentences) << c.text;
}

TEST(SentenceSegmenter, ATitleOrAbbreviationBeforeANameOrNumberEndsNoSentence) {
    struct Case {
        const char* text;
        const char* sentences;
    };
    const Case cases[] = {
        {"Dr. Smith and Mr. Jones disagreed. They parted.", "Dr. Smith and Mr. Jones disagreed. |They parted.|"},
        {"Mrs. Brown met Ms. Green and Prof. White.", "Mrs. Brown met Ms. Green and Prof. White.|"},
        {"They prayed at St. Mary's church.", "They prayed at St. Mary's church.|"},
        {"Dr. J. Watson was late.", "Dr. J. Watson was late.|"},
        {"They live at No. 10 Downing Street.", "They live at No. 10 Downing Street.|"},
        {"Compare Fig. 2B with the rest.", "Compare Fig. 2B with the rest.|"},
        {"It was Smith vs. Jones in court.", "It was Smith vs. Jones in court.|"},
        {"Pens, paper, etc. were bought.", "Pens, paper, etc. were bought.|"},
        {"Parts 1, 2, etc. 10 Pages each.", "Parts 1, 2, etc. 10 Pages each.|"},
        // At a sentence's end they still end it: before a usual opener, a word where a number
        // belongs, a line break.
        {"He lived on Main St. The house was old.", "He lived on Main St. |The house was old.|"},
        {"We asked the Dr. He said nothing.", "We asked the Dr. |He said nothing.|"},
        {"She said No. Then she left.", "She said No. |Then she left.|"},
        {"We bought pens, paper, etc. Then we left.", "We bought pens, paper, etc. |Then we left.|"},
        {"Signed, Dr.\nSmith", "Signed, Dr.\n|Smith|"},
        // Not the abbreviation: a longer word ending the same way.
        {"He was a Mr. Mister. Smith came.", "He was a Mr. Mister. |Smith came.|"},
        {"They met at the Casino. 3 Men won.", "They met at the Casino. |3 Men won.|"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(segmenter_tests::pieces(c.text), c.sentences) << c.text;
}
