/*
 * Works out the width and left edge of a centred text column.
 */
#include "detail/DocumentDetailColumn.h"

#include "style/Typography.h"

#include <algorithm>
#include <cmath>

namespace lumera::DetailColumn {

double measure(const std::optional<double>& pageMeasure, double readingSize) {
    return pageMeasure ? *pageMeasure : Typography::measureFor(readingSize);
}

// A measure of 600 in a pane 500 wide gives width 436 at x 32. Panes under 64 give width 0. The
// rectangle's height is 0 throughout.
QRect content(int paneWidth, double measure) {
    const int width = std::max(0, std::min(int(std::lround(measure)), paneWidth - 2 * padding));
    return QRect((paneWidth - width) / 2, 0, width, 0);
}

} // namespace lumera::DetailColumn
