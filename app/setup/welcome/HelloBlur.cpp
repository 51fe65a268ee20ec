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

QPixmap HelloBlur::softened(const QPixmap& picture, double radius) {
    if (picture.isNull() || radius < 0.5) return picture;
    const double factor = 1.0 / (1 + radius / 2);
    const QSize small(std::max(1, int(picture.width() * factor)), std::max(1, int(picture.height() * factor)));
    QPixmap soft = picture.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    soft.setDevicePixelRatio(picture.devicePixelRatio());
    return soft;
}

QRectF HelloBlur::boundingRectFor(const QRectF& rect) const {
    // Room for the blur to spread and for the drop.
    const double spread = 2 * radius;
    return rect.adjusted(-spread, -spread, spread, spread + std::max(0.0, drop));
}

void HelloBlur::draw(QPainter* painter) {
    const int step = blurRadiusStep(radius);
    if (step == 0 && drop == 0) {
        painter->save();
        painter->setOpacity(painter->opacity() * opacity);
        drawSource(painter);
        painter->restore();
        return;
    }
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset, PadToEffectiveBoundingRect);
    if (source.isNull()) return;
    // The source keeps its picture while the content stands still; so does the blur.
    if (source.cacheKey() != blurredFrom || step != blurredStep) {
        const double ratio = source.devicePixelRatio();
        blurred = softened(source, step / 4.0 * ratio);
        blurredFrom = source.cacheKey();
        blurredStep = step;
    }
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->setOpacity(painter->opacity() * opacity);
    const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(QPointF(offset) + QPointF(0, drop * ratio), blurred);
    painter->restore();
}

} // namespace lumera
