/*
 * Maps points and rectangles between PDF page space, where y grows upwards, and the displayed
 * page, where y grows downwards from the top left, under quarter turns. The point forms of
 * displayed and pagePoint undo each other, so a change to a case in one needs its counterpart in
 * the other.
 */
#include "Import/PDF/PageSpace.h"

#include <cmath>

namespace lumera {

PageSpace::PageSpace(const QRectF& cropBox, int degrees)
    : box(cropBox.normalized()), rotation(((degrees % 360) + 360) % 360) {
    const bool turned = rotation != 0 && rotation != 180;
    size = turned ? QSizeF(box.height(), box.width()) : box.size();
}

QPointF PageSpace::displayed(QPointF p) const {
    const double rx = p.x() - box.left();
    const double ry = p.y() - box.top(); // the box's smallest y, its bottom in PDF space
    switch (rotation) {
    case 90:
        // For a box 600 wide and 800 high, its lower left corner goes to the displayed top left: y
        // is 600 - (600 - 0), or 0.
        return {ry, size.height() - (box.width() - rx)};
    case 180:
        return {box.width() - rx, size.height() - (box.height() - ry)};
    case 270:
        return {box.height() - ry, size.height() - rx};
    default:
        return {rx, size.height() - ry};
    }
}

QRectF PageSpace::displayed(const QRectF& r) const {
    const QPointF a = displayed(QPointF(r.left(), r.top()));
    const QPointF b = displayed(QPointF(r.right(), r.bottom()));
    // The flip of y and the turns can swap corners, so the rectangle is rebuilt from the smaller
    // coordinates and the distances.
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::fabs(a.x() - b.x()),
            std::fabs(a.y() - b.y())};
}

QRectF PageSpace::pageRect(const QRectF& r) const {
    const QPointF a = pagePoint(r.topLeft());
    const QPointF b = pagePoint(r.bottomRight());
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::fabs(a.x() - b.x()),
            std::fabs(a.y() - b.y())};
}

QPointF PageSpace::pagePoint(QPointF p) const {
    const double c = size.height() - p.y();
    switch (rotation) {
    case 90:
        return {box.left() + box.width() - c, box.top() + p.x()};
    case 180:
        return {box.left() + box.width() - p.x(), box.top() + box.height() - c};
    case 270:
        return {box.left() + c, box.top() + box.height() - p.x()};
    default:
        return {box.left() + p.x(), box.top() + c};
    }
}

} // namespace lumera
