#pragma once

// The timing rules of speed reading and of the guide line: the pivot letter of a word, how
// long each token holds the eye, the ramp after a resume, the pace steps and a line's time.

#include "Reading/ReadingPlan.h"

#include <QString>
#include <vector>

namespace lumera {

struct Pacing {
    Pacing() = delete;

    // The closed range of words a minute that the pace controls allow.
    struct WpmRange {
        int lowerBound = 0;
        int upperBound = 0;
        constexpr bool contains(int wpm) const { return lowerBound <= wpm && wpm <= upperBound; }
    };

    struct OrpSplit {
        QString before;
        QString pivot;
        QString after;
        friend bool operator==(const OrpSplit&, const OrpSplit&) = default;
    };

    // Fraction of the word stage's width at which the pivot character is centred.
    static constexpr double focalPoint = 0.4;
    // Words after a resume during which the pace ramps up.
    static constexpr int rampWords = 5;
    static constexpr WpmRange wpmRange{150, 900};
    static constexpr int wpmStep = 25;

    // Characters (grapheme clusters) holding a letter, mark or number.
    static int letterCount(QStringView text);
    // Index, in characters, of the pivot; 0 for a word without letters.
    static int orpIndex(const QString& word);
    static OrpSplit splitAtOrp(const QString& word);

    // `marks` and `text` are the token's own (ReadingPlan::marks, ReadingPlan::text).
    static double pauseFactor(const ReadingPlan::Token& token, Marks marks, QStringView text);
    // The plan's factors, one per token, scaled so that the positive ones average 1.
    static std::vector<double> normalizedFactors(const ReadingPlan& plan);
    // Factors scaled so that the positive ones average 1; all zeros stay zeros.
    static std::vector<double> normalized(std::vector<double> factors);

    static double rampSpeed(int wordsSinceResume);
    static double delay(double factor, int wpm, int wordsSinceResume);
    // Next multiple of the step above (direction > 0) or below, within the range.
    static int stepped(int wpm, int direction);
    static double lineSeconds(int glyphs, int wpm);
};

} // namespace lumera
