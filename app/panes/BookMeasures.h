#pragma once

#include "Reading/BookOutline.h"

#include <QString>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace lumera {

// What the book overview's blocks work out from the outline, the position and the pace.
namespace BookMeasures {

// A sitting row's time: "12 min", "rest · 12 min", "25 min of 40 min".
QString sittingMinutes(const BookOutline::Sitting::Item& item, int pace);

// What the sitting's "Then" line names, and its words; none at the end of the book.
struct After {
    QString label;
    int words = 0;
    friend bool operator==(const After&, const After&) = default;
};
std::optional<After> afterSitting(const BookOutline& outline, const BookOutline::Sitting& sitting);

// The words before a chapter, and how much of it is read (0...1).
int chapterStart(const BookOutline& outline, const BookOutline::Chapter& chapter);
double chapterProgress(const BookOutline& outline, const BookOutline::Chapter& chapter,
                       int wordsRead);

// The header of the book map: "Chapter 3 of 12 · 2 h left" or "12 chapters · 9 h".
QString bookCounts(const BookOutline& outline, int position, int pace);

// Widths of the chapter strip's capsules by chapter index.
std::map<int, double> stripWidths(const BookOutline& outline, double width);

// The capsules of the chapter strip in order: each chapter's index, left edge and width,
// grouped by part.
struct StripCell {
    int chapter = 0;
    double left = 0;
    double width = 0;
    friend bool operator==(const StripCell&, const StripCell&) = default;
};
std::vector<StripCell> stripCells(const BookOutline& outline, double width);
// The chapters whose numbers the strip shows under their capsules: the current chapter's
// first, then 1 and every multiple of the label step, each only where its label keeps clear
// of those already shown (capsules of short chapters are narrower than their numbers).
std::set<int> stripLabels(const BookOutline& outline, double width, std::optional<int> current);
// The width of a chapter number's label on the map.
double numberLabelWidth(int number);

// The chapter a click on the chapter bar at `x` points reveals: the last numbered chapter
// starting at or before that share of the book, else the first. None without numbered
// chapters; a bar not yet laid out (no width) reveals the first.
std::optional<int> barChapter(const BookOutline& outline, double x, double width);
// The numbered chapters the bar labels: 1 and every tenth, at least 24 points apart, and
// never over one another where the ends move them in.
std::vector<int> barLabels(const BookOutline& outline, double width);

// Where a label `labelWidth` wide that wants its left edge at `wanted` goes on a map `width`
// wide: moved in so that it is never cut at either end.
double labelLeft(double wanted, double labelWidth, double width);

// The contents list's column for chapter numbers: 32 points up to two digits, 43 with three.
double numberColumnWidth(const BookOutline& outline);

} // namespace BookMeasures
} // namespace lumera
