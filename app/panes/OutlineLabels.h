#pragma once

#include "Reading/BookOutline.h"
#include "style/LibraryWords.h"
#include "style/Motion.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace lumera {

// Whole minutes of reading `words` at `pace` words a minute (at least 1), halves away from
// zero.
int minutesOf(double words, int pace);

// A reading time in minutes only, as the section rows and the running head write it:
// below 2 counts as 1; "150 min".
QString minutesOnly(int minutes);

// "Chapter 4"; an unnumbered chapter's title, or its part's label + " introduction".
QString chapterLabel(const BookOutline::Chapter& chapter,
                     const std::vector<BookOutline::Part>& parts);

// The chapters under their part's index, -1 for none, each group in outline order.
std::map<int, std::vector<BookOutline::Chapter>>
chaptersByPart(const std::vector<BookOutline::Chapter>& chapters);

// How the chapter strip spaces `count` capsules across `width` points.
struct StripMetrics {
    int labelStep = 1;
    double barGap = 3;
    double groupGap = 12;
    double minimumBar = 3;
    friend bool operator==(const StripMetrics&, const StripMetrics&) = default;
};
StripMetrics stripMetrics(int count, double width);

// The motion of the book overview and its blocks.
namespace OutlineMotion {
extern const Animation settle; // every fade-and-rise
extern const Animation jump;   // opening the chapter list, the scroll to a chapter
extern const Animation fill;   // chapter capsules and the chapter bar filling
// How far a block sits below its place before it rises.
constexpr double rise = 6;
} // namespace OutlineMotion

} // namespace lumera
