/*
 * Builds a widget's entrance from the quick motion, replacing its duration and delay: index 3 with
 * a delay of 0.1 starts at 0.28 s.
 */
#include "style/Settle.h"

#include "style/Motion.h"
#include "style/WidgetEffect.h"

namespace lumera {

void Settle::apply(QWidget* widget, int index, double delay) {
    Animation entrance = Motion::quick;
    entrance.curve.seconds = seconds;
    entrance.delay = startAfter(index, delay);
    WidgetEffect::of(widget).enter({blurRadius, rise}, entrance);
}

double Settle::startAfter(int index, double delay) {
    return index * stagger + delay;
}

} // namespace lumera
