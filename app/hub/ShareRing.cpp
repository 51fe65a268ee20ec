/*
 * Paints progress as a small mark and supplies a bare area that moves or zooms the window. The
 * ring widget only holds a value and a done flag; its painting passes both to a static routine, so
 * other painters can draw the same mark without a widget. The drag area keeps no state of its own
 * and hands a left press to the window system.
 */
#include "hub/ShareRing.h"

#include "style/Icons.h"
#include "style/Palette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace lumera {

ShareRing::ShareRing(double size, QWidget* parent) : QWidget(parent), side(size) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

QSize ShareRing::sizeHint() const {
    // Rounding up keeps a fractional side from being cut: 13.5 gives a 14 by 14 widget, and
    // paintEvent centres the mark with 0.25 to spare on each edge.
    return {int(std::ceil(side)), int(std::ceil(side))};
}

void ShareRing::setProgress(double value, bool isDone) {
    if (value == progress && isDone == done) return;
    progress = value;
    done = isDone;
    update();
}

double ShareRing::lineWidth(double size) {
    return size > 20 ? 3 : 1.5;
}

QPainterPath ShareRing::slice(const QRectF& rect, double share) {
    QPainterPath path;
    const double radius = std::min(rect.width(), rect.height()) / 2;
    const QPointF centre = rect.center();
    // Starting at the centre makes arcTo draw the first straight edge itself. A share of 0.25
    // sweeps -90 degrees, to 3 o'clock.
    path.moveTo(centre);
    // Qt's angles run anticlockwise from 3 o'clock: start at 90 and sweep negatively.
    path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 90,
               -360 * std::clamp(share, 0.0, 1.0));
    path.closeSubpath();
    return path;
}

void ShareRing::draw(QPainter& painter, const QRectF& square, double progress, bool done) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double size = std::min(square.width(), square.height());
    if (done) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::done));
        painter.drawEllipse(square);
        Icons::draw(painter, square, QStringLiteral("checkmark"), Palette::color(Palette::paper),
                    size * 0.7);
        painter.restore();
        return;
    }
    const double line = lineWidth(size);
    // A pen straddles its path, so the ring is inset by half the line: at size 24 the line is 3
    // and the ring 21 across, its outer edge just touching the square.
    const QRectF ring = square.adjusted(line / 2, line / 2, -line / 2, -line / 2);
    painter.setPen(QPen(Palette::color(Palette::faint), line));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);
    if (progress > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::pie));
        painter.drawPath(slice(ring, std::min(progress, 1.0)));
    }
    painter.restore();
}

void ShareRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF square((width() - side) / 2, (height() - side) / 2, side, side);
    draw(painter, square, progress, done);
}

WindowDragArea::WindowDragArea(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void WindowDragArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // The handle is null until the window has a native one.
    if (QWindow* handle = window()->windowHandle()) handle->startSystemMove();
}

void WindowDragArea::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    QWidget* top = window();
    if (top->isMaximized())
        top->showNormal();
    else
        top->showMaximized();
}

} // namespace lumera
