#pragma once

#include "Model/Hashing.h"

#include <QPointF>
#include <QRectF>

namespace lumera {

// A rectangle of the reading page in points, compared exactly (QRectF compares fuzzily,
// and laid-out sections are compared to decide whether anything changed).
struct LayoutRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double left() const { return x; }
    double right() const { return x + width; }
    double top() const { return y; }
    double bottom() const { return y + height; }
    // Edges at the left and top belong to the rectangle, those at the right and bottom not.
    bool contains(QPointF point) const {
        return point.x() >= left() && point.x() < right() && point.y() >= top() &&
               point.y() < bottom();
    }
    QRectF toRectF() const { return {x, y, width, height}; }

    friend bool operator==(const LayoutRect&, const LayoutRect&) = default;
};

} // namespace lumera

template <> struct std::hash<lumera::LayoutRect> {
    std::size_t operator()(const lumera::LayoutRect& r) const noexcept {
        return lumera::Hashing::of(r.x, r.y, r.width, r.height);
    }
};
