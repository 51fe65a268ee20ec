#include "setup/welcome/HelloBlur.h"

#include <QPainter>
#include <QWidget>
#include <cmath>

namespace lumera {

namespace {

// Blur radii are kept in quarter points: finer steps would blur again for nothing seen.
int blurRadiusStep(double radius) { return int(std::lround(radius * 4)); }

} // namespace

void HelloBlur::apply(QWidget* widget, double radius, double opacity, double drop) {
    if (!widget) return;
    auto* effect = qobject_cast<HelloBlur*>(widget->graphicsEffect());
    if (blurRadiusStep(radius) == 0 && opacity >= 1 && drop == 0) {
        if (effect) widget->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new HelloBlur(widget);
        widget->setGraphicsEffect(effect);
    }
    const bool grows = blurRadiusStep(radius) != blurRadiusStep(effect->radius);
    effect->radius = radius;
    effect->opacity = opacity;
    effect->drop = drop;
    if (grows) effect->updateBoundingRect();
    effect->update();
}

std::pair<double, double> HelloBlur::lookOf(const QWidget* widget) {
    const auto* effect = widget ? qobject_cast<const HelloBlur*>(widget->graphicsEffect()) : nullptr;
    return effect ? std::pair(effect->radius, effect->opacity) : std::pair(0.0, 1.0);
}

QPixmap HelloBlur::shrunk(const QPixmap& picture, double radius) {
    if (picture.isNull() || radius < 0.5) return picture;
    const double factor = 1.0 / (1 + radius / 2);
    const QSize small(std::max(1, int(picture.width() * factor)), std::max(1, int(picture.height() * factor)));
    return picture.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QPixmap HelloBlur::softened(const QPixmap& picture, double radius) {
    if (picture.isNull() || radius < 0.5) return picture;
    QPixmap soft = shrunk(picture, radius).scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    soft.setDevicePixelRatio(picture.devicePixelRatio());
    return soft;
}

QRectF HelloBlur::boundingRectFor(const QRectF& rect) const {
    // Room for the blur to spread and for the drop.
    const double spread = 2 * radius;
    return rect.adjusted(-spread, -spread, spread, spread + std::max(0.0, drop));
}

void HelloBlur::draw(QPainter* painter) {
    // Drawn from a picture even when only faded: content with effects of its own cannot be
    // drawn straight through a faded painter.
    const int step = blurRadiusStep(radius);
    if (snapshot.isNull()) {
        QPoint offset;
        snapshot = sourcePixmap(Qt::LogicalCoordinates, &offset, PadToEffectiveBoundingRect);
        snapshotAt = offset;
        blurredStep = -1;
        if (snapshot.isNull()) return;
    }
    if (step != blurredStep) {
        blurred = shrunk(snapshot, step / 4.0 * snapshot.devicePixelRatio());
        blurredStep = step;
    }
    const QSizeF size = QSizeF(snapshot.size()) / snapshot.devicePixelRatio();
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setOpacity(painter->opacity() * opacity);
    painter->drawPixmap(QRectF(snapshotAt + QPointF(0, drop), size), blurred, QRectF(blurred.rect()));
    painter->restore();
}

} // namespace lumera
