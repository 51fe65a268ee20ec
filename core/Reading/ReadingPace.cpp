/*
 * Pools recorded stretches of reading into one words-a-minute estimate and converts a pace back
 * into seconds. Unusable stretches are dropped on recording, while glances and skimming are sifted
 * out anew at each estimate, so the stored list keeps them.
 */
#include "Reading/ReadingPace.h"

#include <algorithm>
#include <cmath>

namespace lumera {

void ReadingPace::read(int words, double seconds) {
    // The comparison is false for NaN, which drops it too.
    if (!(seconds < longest) || words <= 0) return;
    stretches.push_back({words, seconds});
}

ReadingPace ReadingPace::carrying(int wordsAMinute) {
    ReadingPace pace;
    pace.carried = std::clamp(wordsAMinute, 100, 1200);
    return pace;
}

int ReadingPace::wordsAMinute() const {
    // Stretches of two seconds or less are glances, not reading.
    double words = 0;
    double seconds = 0;
    for (const Stretch& stretch : stretches) {
        if (stretch.seconds > 2 && stretch.words > 0) {
            if (carried && stretch.words / stretch.seconds * 60 > skimmed) continue;
            words += stretch.words;
            seconds += stretch.seconds;
        }
    }
    if (words < 20 || !(seconds > 0)) return carried ? carried : average;
    // With 238 carried and 300 words read in 60 seconds, (300 + 2380) / (60 + 600) * 60 is 243.6,
    // truncated to 243.
    if (carried) {
        words += carried * carriedMinutes;
        seconds += carriedMinutes * 60;
    }
    const double pace = std::trunc(words / seconds * 60);
    return int(std::clamp(pace, 100.0, 1200.0));
}

double ReadingPace::seconds(int words, int pace) {
    return double(words) / double(std::max(pace, 1)) * 60;
}

} // namespace lumera
