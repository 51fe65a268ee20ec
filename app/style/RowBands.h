#pragma once

#include <QRectF>
#include <functional>

class QPainter;

namespace lumera {

// Qt's raster engine hands a fill of 96 spans or more to its global thread pool and waits
// for the pool's threads: a picture 96 rows tall drawn faded or stretched wakes them for a
// fraction of a millisecond's drawing, and the waking costs more than the drawing. Drawn a
// band of rows at a time, each band clipped to itself, the same pixels are filled on the
// painting thread.
namespace RowBands {

// The device rows a band holds: a picture's fill, a span a row, stays under the pool's
// threshold; a smooth shape's edges make a few spans of each row.
constexpr int bandRows = 64;
constexpr int shapeRows = 12;

// Calls `drawing` once for each band of `rows` device rows of `bounds` (in the painter's
// coordinates) that the paint leaves open, clipped to that band. Where a band would not fall
// on whole pixels (a rotated painter) or the painter has a clip of its own, once, as it is.
void draw(QPainter& painter, const QRectF& bounds, const std::function<void()>& drawing, int rows = bandRows);

} // namespace RowBands

} // namespace lumera
