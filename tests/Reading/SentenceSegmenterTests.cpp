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
