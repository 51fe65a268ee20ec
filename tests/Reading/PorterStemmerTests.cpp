/*
 * Checks the stemmer against tables of words and their stems, grouped by the step that matters
 * most, then its limits on length and alphabet. The tables go through expectStems, which runs both
 * the std::string and the QString overload, so the two can't drift apart. Many stems are not
 * words, since a stem needs just to be the same for related forms.
 */
#include "Reading/PorterStemmer.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace lumera;

namespace {

using Cases = std::vector<std::pair<std::string, std::string>>;

void expectStems(const Cases& cases) {
    for (const auto& [word, expected] : cases) {
        EXPECT_EQ(PorterStemmer::stem(word), expected) << word;
        EXPECT_EQ(PorterStemmer::stem(QString::fromStdString(word)),
                  QString::fromStdString(expected))
            << word;
    }
}

} // namespace

// Removing an ending may call for a repair: "hopping" leaves "hopp" and loses a p, "filing" leaves
// "fil" and gains an e, but "falling" keeps its double l. "feed" stays whole because no vowel
// comes before its "eed".
TEST(PorterStemmer, PluralsAndEndingsOfStepOne) {
    expectStems({
        {"caresses", "caress"},   {"ponies", "poni"},       {"ties", "ti"},
        {"caress", "caress"},     {"cats", "cat"},          {"feed", "feed"},
        {"agreed", "agre"},       {"plastered", "plaster"}, {"bled", "bled"},
        {"motoring", "motor"},    {"sing", "sing"},         {"running", "run"},
        {"conflated", "conflat"}, {"troubled", "troubl"},   {"sized", "size"},
        {"hopping", "hop"},       {"tanned", "tan"},        {"falling", "fall"},
        {"hissing", "hiss"},      {"fizzed", "fizz"},       {"failing", "fail"},
        {"filing", "file"},       {"happy", "happi"},       {"sky", "sky"},
    });
}

// Several steps can act on one word, so their order matters: "generalizations" passes through
// "generalization", "generalize" and "general" to "gener". The closing cases show the final
// clean-up, where "controll" loses an l and the shorter "roll" keeps both, as "rate" keeps the e
// that "cease" loses.
TEST(PorterStemmer, SuffixesOfLaterSteps) {
    expectStems({
        {"relational", "relat"},
        {"conditional", "condit"},
        {"rational", "ration"},
        {"valenci", "valenc"},
        {"hesitanci", "hesit"},
        {"digitizer", "digit"},
        {"conformabli", "conform"},
        {"radicalli", "radic"},
        {"differentli", "differ"},
        {"vileli", "vile"},
        {"analogousli", "analog"},
        {"vietnamization", "vietnam"},
        {"predication", "predic"},
        {"operator", "oper"},
        {"feudalism", "feudal"},
        {"decisiveness", "decis"},
        {"hopefulness", "hope"},
        {"callousness", "callous"},
        {"formaliti", "formal"},
        {"sensitiviti", "sensit"},
        {"sensibiliti", "sensibl"},
        {"triplicate", "triplic"},
        {"formative", "form"},
        {"formalize", "formal"},
        {"electriciti", "electr"},
        {"electrical", "electr"},
        {"hopeful", "hope"},
        {"goodness", "good"},
        {"revival", "reviv"},
        {"allowance", "allow"},
        {"inference", "infer"},
        {"airliner", "airlin"},
        {"gyroscopic", "gyroscop"},
        {"adjustable", "adjust"},
        {"defensible", "defens"},
        {"irritant", "irrit"},
        {"replacement", "replac"},
        {"adjustment", "adjust"},
        {"dependent", "depend"},
        {"adoption", "adopt"},
        {"homologou", "homolog"},
        {"communism", "commun"},
        {"activate", "activ"},
        {"angulariti", "angular"},
        {"homologous", "homolog"},
        {"effective", "effect"},
        {"bowdlerize", "bowdler"},
        {"probate", "probat"},
        {"rate", "rate"},
        {"cease", "ceas"},
        {"controll", "control"},
        {"roll", "roll"},
        {"generalizations", "gener"},
        {"oscillators", "oscil"},
        {"abilities", "abil"},
        {"archaeology", "archaeolog"},
    });
}

// A capital, an accent, an apostrophe, a hyphen or a space anywhere makes the word come back
// whole, so callers must lower-case and trim first if they want a stem.
TEST(PorterStemmer, ShortWordsAndTheEdgesOfTheAlphabet) {
    expectStems({
        {"", ""},
        {"it", "it"},
        {"ab", "ab"},
        {"ies", "i"},      // no step after the first runs on a single byte
        {"yyy", "yyi"},    // the second y is a vowel, so the stem before the last y has one
        {"1990s", "1990"}, // digits are consonants
        {"running", "run"},
        {"Running", "Running"},
        {"naïve", "naïve"},
        {"don't", "don't"},
        {"well-known", "well-known"},
        {"cats ", "cats "},
    });
}

TEST(PorterStemmer, LengthLimitsCountBytes) {
    std::string padding;
    for (int i = 0; i < 28; ++i)
        padding += "ba";
    // 28 pairs make 56 bytes and "goodness" adds 8, which lands exactly on the longest length
    // still stemmed.
    std::string longest = padding + "goodness";
    ASSERT_EQ(longest.size(), 64u);
    EXPECT_EQ(PorterStemmer::stem(longest), padding + "good");
    std::string tooLong = "b" + longest;
    // One byte more and the word returns as it came, although it still ends in "ness".
    EXPECT_EQ(PorterStemmer::stem(tooLong), tooLong);
    // Three UTF-8 bytes, but not ASCII letters: unchanged, never cut inside a character.
    EXPECT_EQ(PorterStemmer::stem(std::string("é")), "é");
    EXPECT_EQ(PorterStemmer::stem(QString(65, 'a')), QString(65, 'a'));
}
