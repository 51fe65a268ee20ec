/*
 * Builds the demonstration's cubic curves, cuts a path to a fraction of its length, and runs the
 * timed value that says how much of a line or note to show. An owner gives play() an identity,
 * repaints on moved(), and reads value() as it paints, for instance as the fraction for trimmed().
 * The curve functions keep no state; a HelloDrawIn holds its progress, the last identity played
 * and at most one running animation.
 */
#include "setup/welcome/HelloLines.h"

#include <QTransform>
#include <QVariantAnimation>
#include <algorithm>

namespace lumera {

namespace HelloLines {

namespace {
constexpr double cordBend = 30;
constexpr double flattening = 4;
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
    if (drawn >= 1.0 || path.isEmpty())
        return path;
    QPainterPath part(path.elementAt(0));
    if (drawn <= 0.0)
        return part;
    // Measured along the path flattened once: asking the curve for a length at each point
    // measured it again from the start, which cost more than the rest of a frame. Flattened
    // at four times its size, so no facet shows on a dense screen.
    QList<QPolygonF> pieces = path.toSubpathPolygons(QTransform::fromScale(flattening, flattening));
    const QTransform back = QTransform::fromScale(1 / flattening, 1 / flattening);
    for (QPolygonF& piece : pieces)
        piece = back.map(piece);
    double length = 0;
    for (const QPolygonF& piece : pieces)
        for (qsizetype i = 1; i < piece.size(); ++i)
            length += QLineF(piece[i - 1], piece[i]).length();
    // The length still to draw, spent step by step: with steps of 30 and 10 and `drawn` at 0.5 it
    // starts at 20, so the part ends two thirds along the first step.
    double left = length * drawn;
    for (const QPolygonF& piece : pieces) {
        if (piece.isEmpty()) continue;
        part.moveTo(piece.first());
        for (qsizetype i = 1; i < piece.size(); ++i) {
            const QLineF step(piece[i - 1], piece[i]);
            if (step.length() >= left) {
                part.lineTo(step.length() > 0 ? step.pointAt(left / step.length()) : step.p2());
                return part;
            }
            part.lineTo(step.p2());
            left -= step.length();
        }
    }
    return part;
}

} // namespace HelloLines

HelloDrawIn::HelloDrawIn(double seconds, const MotionCurve* curve, bool reduceMotion, QObject* parent)
    : QObject(parent), seconds(seconds), curve(curve), reduceMotion(reduceMotion) {}

bool HelloDrawIn::isRunning() const { return animation && animation->state() == QAbstractAnimation::Running; }

void HelloDrawIn::play(int identity) {
    if (identity == played)
        return;
    // Recorded before the reduce motion check, so an identity counts as played even when no
    // animation runs for it.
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
    // The animation deletes itself once stopped and the QPointer then reads null, so finish() and
    // isRunning() test it first.
    animation = running;
    running->start(QAbstractAnimation::DeleteWhenStopped);
}

// Emits no moved(): a caller that needs the end state on screen asks for the repaint itself.
void HelloDrawIn::finish() {
    if (animation)
        animation->stop();
    progress = 1;
}

} // namespace lumera
