/*
 * Bounds scroll offsets; when page, lead and tail fit the view, most() equals least().
 */
#include "Reading/Layout/SectionExtent.h"

#include <algorithm>

namespace lumera {

double SectionExtent::most() const {
    return std::max(-lead, height + tail - viewport);
}

double SectionExtent::clamped(double y) const {
    return std::min(most(), std::max(y, least()));
}

} // namespace lumera
