#pragma once

// The reader's own pace, measured from the stretches read on the page.

#include <vector>

namespace lumera {

class ReadingPace {
public:
    // Words a minute given when too little has been measured.
    static constexpr int average = 238;
    // Seconds; a stretch this long or longer is not recorded.
    static constexpr double longest = 300;

    // How much earlier reading a carried pace counts for, in minutes: a first screen read
    // fast or slow moves the estimate by its share of that, not all the way.
    static constexpr double carriedMinutes = 10;
    // Words a minute past which a stretch was scrolled through, not read; a carried pace
    // leaves such stretches out.
    static constexpr int skimmed = 1200;

    ReadingPace() = default;
    // A pace that goes on from one measured before (in an earlier session), counted as
    // `carriedMinutes` of reading at that pace.
    static ReadingPace carrying(int wordsAMinute);

    // Records one stretch; a stretch without words, of `longest` or more, or of an unknown
    // length is dropped.
    void read(int words, double seconds);
    int wordsAMinute() const;

    static double seconds(int words, int pace);

    friend bool operator==(const ReadingPace&, const ReadingPace&) = default;

private:
    struct Stretch {
        int words = 0;
        double seconds = 0;
        friend bool operator==(const Stretch&, const Stretch&) = default;
    };

    std::vector<Stretch> stretches;
    int carried = 0; // words a minute carried over; 0 for none
};

} // namespace lumera
