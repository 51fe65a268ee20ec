#pragma once

#include <QPointF>
#include <QRectF>

#include <algorithm>

namespace lumera {

// A PDF transformation matrix [a b c d tx ty]: a point (x, y) goes to
// (a x + c y + tx, b x + d y + ty). `m * n` applies m first, then n, as PDF writes it.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine translation(double x, double y) { return {1, 0, 0, 1, x, y}; }

    QPointF map(QPointF p) const {
        return {a * p.x() + c * p.y() + tx, b * p.x() + d * p.y() + ty};
    }

    // The smallest upright rectangle holding the mapped corners of `r`.
    QRectF map(const QRectF& r) const {
        const QPointF corners[] = {map(r.topLeft()), map(r.topRight()), map(r.bottomLeft()),
                                   map(r.bottomRight())};
        double left = corners[0].x(), right = left, top = corners[0].y(), bottom = top;
        for (const QPointF& p : corners) {
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
        return {left, top, right - left, bottom - top};
    }

    friend Affine operator*(const Affine& m, const Affine& n) {
        return {m.a * n.a + m.b * n.c,         m.a * n.b + m.b * n.d,
                m.c * n.a + m.d * n.c,         m.c * n.b + m.d * n.d,
                m.tx * n.a + m.ty * n.c + n.tx, m.tx * n.b + m.ty * n.d + n.ty};
    }
    friend bool operator==(const Affine&, const Affine&) = default;
};

} // namespace lumera
