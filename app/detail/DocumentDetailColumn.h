#pragma once

#include <QRect>
#include <optional>

namespace lumera {

// The column a detail page lays its content out in: centred in the pane, at most a page
// measure wide, 32 points of padding on every side.
namespace DetailColumn {

constexpr int padding = 32;

// The measure given by the window, else the one the page text size alone gives.
double measure(const std::optional<double>& pageMeasure, double readingSize);
// The content's horizontal span in a pane `paneWidth` wide: the measure, or the pane less
// its padding when that is narrower; centred.
QRect content(int paneWidth, double measure);

} // namespace DetailColumn

} // namespace lumera
