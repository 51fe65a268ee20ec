#include "setup/welcome/HelloLines.h"

#include <QVariantAnimation>
#include <algorithm>

namespace lumera {

namespace HelloLines {

namespace {
constexpr double cordBend = 30;
constexpr int trimSteps = 48;
} // namespace

QPainterPath noteLine(QPointF start, QPointF end) {
    const double middle = start.x() + (end.x() - start.x()) * 0.5;
    QPainterPath path(start);
    path.cubicTo(QPointF(middle, start.y()), QPointF(middle, end.y()), end);
    return path;
}

QPainterPath cord(QPointF start, QPointF end) {
    QPainterPath path(start);
    path.cubicTo(QPointF(start.x() + cordBend, start.y()), QPointF(end.x() - cordBend, end.y()), end);
    return path;
}

QPainterPath trimmed(const QPainterPath& path, double drawn) {
    drawn = std::clamp(drawn, 0.0, 1.0);
    if (drawn >= 1.0)
        return path;
    QPainterPath part(path.pointAtPercent(0));
    if (drawn <= 0.0)
        return part;
    const qreal length = path.length();
    for (int i = 1; i <= trimSteps; ++i)
        part.lineTo(path.pointAtPercent(path.percentAtLength(length * drawn * i / trimSteps)));
    return part;
}

} // namespace HelloLines

HelloDrawIn::HelloDrawIn(double seconds, const MotionCurve* curve, bool reduceMotion, QObject* parent)
    : QObject(parent), seconds(seconds), curve(curve), reduceMotion(reduceMotion) {}

bool HelloDrawIn::isRunning() const { return animation && animation->state() == QAbstractAnimation::Running; }

void HelloDrawIn::play(int identity) {
    if (identity == played)
        return;
    played = identity;
    finish();
    if (reduceMotion)
        return;
    progress = 0;
    auto* running = new QVariantAnimation(this);
    running->setStartValue(0.0);
    running->setEndValue(1.0);
    running->setDuration(int(seconds * 1000));
    connect(running, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress = curve ? curve->value(value.toDouble()) : value.toDouble();
        emit moved();
    });
    animation = running;
    running->start(QAbstractAnimation::DeleteWhenStopped);
}

void HelloDrawIn::finish() {
    if (animation)
        animation->stop();
    progress = 1;
}

} // namespace lumera
