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

    ReadingPace() = default;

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
};

} // namespace lumera
