#include "style/Settle.h"

#include "style/Appearance.h"
#include "style/Motion.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace lumera {

Settle::Settle(int index, double delay, QObject* parent)
    : QGraphicsEffect(parent), index(index), delay(delay) {}

Settle* Settle::apply(QWidget* widget, int index, double delay) {
    auto* settle = new Settle(index, delay, widget);
    widget->setGraphicsEffect(settle);
    widget->installEventFilter(settle);
    if (widget->isVisible()) settle->start();
    return settle;
}

double Settle::startAfter(int index, double delay) {
    return index * stagger + delay;
}

bool Settle::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) start();
    return QGraphicsEffect::eventFilter(watched, event);
}

void Settle::start() {
    if (started) return;
    started = true;
    if (AppearanceState::shared().reduceMotion()) {
        shown = 1;
        update();
        leave();
        return;
    }
    Animation entrance = Motion::quick;
    entrance.curve.seconds = seconds;
    entrance.delay = startAfter(index, delay);
    Motion::play(this, entrance, [this](double p) {
        shown = p;
        update();
        if (p >= 1) leave();
    });
}

// A settled item keeps no effect: inside a scrolled pane, whose viewport fades through an
// effect of its own, an effect left on a child draws it out of place. Done on the next turn,
// since the entrance's own animation is running when it ends.
void Settle::leave() {
    auto* widget = qobject_cast<QWidget*>(parent());
    if (!widget) return;
    QPointer<QWidget> settled(widget);
    QPointer<Settle> self(this);
    QTimer::singleShot(0, widget, [settled, self] {
        if (settled && self && settled->graphicsEffect() == self) settled->setGraphicsEffect(nullptr);
    });
}

void Settle::draw(QPainter* painter) {
    if (shown >= 1) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset, PadToEffectiveBoundingRect);
    if (source.isNull()) return;
    // A cheap blur: the picture shrunk and drawn back smoothly, sharper as it settles.
    const double radius = blurRadius * (1 - shown);
    QPixmap soft = source;
    if (radius >= 0.5) {
        const double factor = 1.0 / (1 + radius / 2);
        soft = source.scaled(source.size() * factor, Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation)
                   .scaled(source.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->setOpacity(shown);
    painter->drawPixmap(offset + QPointF(0, rise * (1 - shown)), soft);
    painter->restore();
}

} // namespace lumera
