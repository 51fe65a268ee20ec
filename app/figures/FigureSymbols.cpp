/*
 * Draws a small set of named symbols as vector shapes, in a square whose side is the point size,
 * centred in the given rectangle. Stroke widths grow with the size but have a floor, so small
 * symbols keep a visible line. Names not handled here go to the shared icons. The painter's state
 * is saved first and restored last, so the caller's pen and brush survive.
 */
#include "figures/FigureSymbols.h"

#include "style/Icons.h"

#include <QPainter>
#include <QPainterPath>

namespace lumera::FigureSymbols {

namespace {

// Two arrows along one diagonal, pointing out to the corners or in to the middle.
void diagonalArrows(QPainter& painter, const QRectF& box, bool outwards) {
    const double s = box.width();
    const double head = s * 0.32;
    const QPointF a = box.topLeft(), b = box.bottomRight();
    const QPointF mid = box.center();
    const double gap = s * 0.08;
    // The signs say which way the two short strokes run back from the tip: 1, 1 at the top left
    // corner sends them right and down, so the arrow points up and left.
    auto arrow = [&](QPointF tip, double dx, double dy) {
        QPainterPath path;
        path.moveTo(tip + QPointF(dx * head, 0));
        path.lineTo(tip);
        path.lineTo(tip + QPointF(0, dy * head));
        painter.drawPath(path);
    };
    if (outwards) {
        painter.drawLine(a, mid - QPointF(gap, gap));
        painter.drawLine(mid + QPointF(gap, gap), b);
        arrow(a, 1, 1);
        arrow(b, -1, -1);
    } else {
        // The tips stop short of the centre, each 8% of the side away on both axes, so the two
        // arrows don't touch.
        const QPointF in1 = mid - QPointF(gap, gap), in2 = mid + QPointF(gap, gap);
        painter.drawLine(a, in1);
        painter.drawLine(in2, b);
        arrow(in1, -1, -1);
        arrow(in2, 1, 1);
    }
}

} // namespace

void draw(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color,
          double pointSize) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = pointSize;
    const QRectF box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    // At 6 points the floor of 1.2 applies, as 6 / 6.5 is about 0.92; at 12 points the line is
    // about 1.85 wide.
    QPen pen(color, std::max(1.2, side / 6.5), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (symbol == QLatin1String("circle.fill")) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(box);
    } else if (symbol == QLatin1String("circle")) {
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A stroke lies half on each side of its path, so moving in by half its width keeps the
        // ring within the box.
        const double inset = pen.widthF() / 2;
        painter.drawEllipse(box.adjusted(inset, inset, -inset, -inset));
    } else if (symbol == QLatin1String("exclamationmark")) {
        pen.setWidthF(std::max(1.6, side / 5));
        painter.setPen(pen);
        const double x = box.center().x();
        painter.drawLine(QPointF(x, box.top() + side * 0.05), QPointF(x, box.top() + side * 0.62));
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        // The dot is a little wider than the stroke above it, and its centre sits half a dot up so
        // that it just meets the bottom of the box.
        const double dot = pen.widthF() * 1.1;
        painter.drawEllipse(QPointF(x, box.bottom() - dot / 2), dot / 2, dot / 2);
    } else if (symbol == QLatin1String("triangle")) {
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        QPainterPath path;
        path.moveTo(box.center().x(), box.top() + side * 0.08);
        path.lineTo(box.right() - side * 0.02, box.bottom() - side * 0.1);
        path.lineTo(box.left() + side * 0.02, box.bottom() - side * 0.1);
        path.closeSubpath();
        painter.drawPath(path);
    } else if (symbol == QLatin1String("arrow.up.left.and.arrow.down.right") ||
               symbol == QLatin1String("arrow.down.right.and.arrow.up.left")) {
        pen.setWidthF(std::max(1.2, side / 9));
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        diagonalArrows(painter, box, symbol.startsWith(QLatin1String("arrow.up")));
    } else {
        Icons::draw(painter, rect, symbol, color, side);
    }
    painter.restore();
}

} // namespace lumera::FigureSymbols
