#pragma once

#include "style/Motion.h"

#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>

class QVariantAnimation;

namespace lumera {

// The demonstration's lines that draw themselves in: the note line from an asked line to
// its note, and the cord from a line of the page to what explains it.
namespace HelloLines {

// One cubic curve leaving and meeting its ends level, both control points midway.
QPainterPath noteLine(QPointF start, QPointF end);
// One cubic curve whose control points stand 30 points inside each end.
QPainterPath cord(QPointF start, QPointF end);
// The part of `path` from its start to the fraction `drawn` of its length.
QPainterPath trimmed(const QPainterPath& path, double drawn);

inline const MotionCurve drawCurve{0.42, {0.2, 0.8}, {0.2, 1.0}};
constexpr double inkSeconds = 0.52;

} // namespace HelloLines

// An effect that plays once for each new identity its owner gives: a line drawing in or a
// note inking in. Under reduce motion it stands at its end at once.
class HelloDrawIn : public QObject {
    Q_OBJECT
public:
    HelloDrawIn(double seconds, const MotionCurve* curve, bool reduceMotion, QObject* parent);

    // Starts again from nothing when `identity` differs from the last one played.
    void play(int identity);
    // Stops any running effect at its end.
    void finish();
    double value() const { return progress; }
    bool isRunning() const;

signals:
    void moved();

private:
    double seconds;
    const MotionCurve* curve;
    bool reduceMotion;
    int played = -1;
    double progress = 1;
    QPointer<QVariantAnimation> animation;
};

} // namespace lumera
