/*
 * Checks how a reading pace is worked out from stretches of words and seconds. Stretches are fed
 * through read, then wordsAMinute gives the pace, either from those stretches alone or mixed with
 * a pace carried over from before. Equality between paces shows which stretches read has kept.
 */
#include "Reading/ReadingPace.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace lumera;

namespace {

struct Stretch {
    int words;
    double seconds;
};

ReadingPace paceOf(std::initializer_list<Stretch> stretches) {
    ReadingPace pace;
    for (const Stretch& stretch : stretches)
        pace.read(stretch.words, stretch.seconds);
    return pace;
}

} // namespace

TEST(ReadingPaceTests, wordsAMinuteFromMeasuredStretches) {
    const struct {
        const char* what;
        // The list does not own its stretches. Braces written directly in the array's initializer
        // keep them alive as long as the array; a row assigned later from a temporary list would
        // dangle.
        std::initializer_list<Stretch> stretches;
        int wpm;
    } cases[] = {
        {"new pace", {}, 238},
        {"too few words", {{19, 10}}, 238},
        {"one stretch", {{100, 20}}, 300},
        {"glance not counted", {{100, 2}}, 238},
        {"glance left out of the sum", {{100, 20}, {100, 2}}, 300},
        {"clamped high", {{500, 10}}, 1200},
        {"slow floor", {{20, 60}}, 100},
        {"clamped low", {{20, 200}}, 100},
        {"stretches add up", {{10, 5}, {10, 5}}, 120},
        {"truncated", {{100, 21}}, 285},
        {"negative seconds not counted", {{100, -20}}, 238},
    };
    // The glance of 100 words in 2 s and the 500 words in 10 s are both 3000 a minute, yet only
    // the second counts, clamped to 1200. 100 words in 21 s make 285.7, cut to 285.
    for (const auto& c : cases)
        EXPECT_EQ(paceOf(c.stretches).wordsAMinute(), c.wpm) << c.what;
}

TEST(ReadingPaceTests, aCarriedPaceMovesByWhatIsReadNotByOneScreen) {
    const auto carried = [](int wpm, std::initializer_list<Stretch> stretches) {
        ReadingPace pace = ReadingPace::carrying(wpm);
        for (const Stretch& stretch : stretches)
            pace.read(stretch.words, stretch.seconds);
        return pace.wordsAMinute();
    };
    // Half an hour at 400 words a minute, in half-minute screens.
    std::vector<Stretch> halfHour(60, Stretch{200, 30});
    ReadingPace long_ = ReadingPace::carrying(238);
    for (const Stretch& stretch : halfHour)
        long_.read(stretch.words, stretch.seconds);
    // The results fit a carried pace that weighs as much as ten minutes of reading: 238 stands for
    // 2380 words in 600 s, and 300 more in 35 s make 2680 in 635 s, or 253 a minute.
    const struct {
        const char* what;
        int wpm;
        int expected;
    } cases[] = {
        {"nothing read yet: the carried pace", carried(300, {}), 300},
        {"too few words to count", carried(300, {{19, 10}}), 300},
        // 300 words in 35 s alone would be 514 words a minute.
        {"one quick screen moves it by its share", carried(238, {{300, 35}}), 253},
        {"one slow screen too", carried(238, {{60, 40}}), 228},
        {"a screen scrolled through is no reading", carried(238, {{1500, 10}}), 238},
        {"a skim beside reading is left out", carried(238, {{300, 35}, {1500, 10}}), 253},
        {"half an hour of reading outweighs it", long_.wordsAMinute(), 359},
        {"a carried pace out of reach is clamped", carried(5000, {}), 1200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.wpm, c.expected) << c.what;
    EXPECT_EQ(ReadingPace::carrying(238), ReadingPace::carrying(238));
    // A new pace also reports 238 but has no reading behind it, so the two must not compare equal.
    EXPECT_NE(ReadingPace::carrying(238), ReadingPace());
}

TEST(ReadingPaceTests, readDropsStretchesItCannotTrust) {
    const ReadingPace empty;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // 300 seconds is already too long, while 299.9 below is kept. NaN compares false with every
    // number, so a plain upper limit would not catch it.
    const Stretch dropped[] = {{50, 300}, {50, 301}, {0, 30}, {-5, 30}, {50, nan}, {50, infinity}};
    for (const Stretch& stretch : dropped)
        EXPECT_EQ(paceOf({stretch}), empty) << stretch.words << " in " << stretch.seconds;

    EXPECT_NE(paceOf({{50, 299.9}}), empty);
    EXPECT_EQ(paceOf({{50, 30}, {20, 10}}), paceOf({{50, 30}, {20, 10}}));
    // Both sides add up to 70 words in 40 s; equality still sees the order in which stretches were
    // read.
    EXPECT_NE(paceOf({{50, 30}, {20, 10}}), paceOf({{20, 10}, {50, 30}}));
}

TEST(ReadingPaceTests, secondsForWordsTreatsPaceBelowOneAsOne) {
    EXPECT_DOUBLE_EQ(ReadingPace::seconds(300, 300), 60);
    EXPECT_DOUBLE_EQ(ReadingPace::seconds(0, 300), 0);
    // Counting 0 and negative paces as 1 avoids a division by zero and a negative time: 5 words
    // take 5 minutes.
    EXPECT_DOUBLE_EQ(ReadingPace::seconds(5, 0), 300);
    EXPECT_DOUBLE_EQ(ReadingPace::seconds(5, -40), 300);
}
