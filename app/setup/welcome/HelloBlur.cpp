/*
 * Forwards the soft look to the widget's WidgetEffect, which takes the radius, opacity and drop
 * together.
 */
#include "setup/welcome/HelloBlur.h"

#include "style/WidgetEffect.h"

namespace lumera {

void HelloBlur::apply(QWidget* widget, double radius, double opacity, double drop) {
    if (!widget) return;
    WidgetEffect::of(widget).setSoftLook(radius, opacity, drop);
}

std::pair<double, double> HelloBlur::lookOf(const QWidget* widget) {
    const WidgetEffect* effect = WidgetEffect::find(widget);
    // The lookup uses find() rather than of(), and a missing effect reads as radius 0, opacity 1.
    return effect ? effect->softLook() : std::pair(0.0, 1.0);
}

QPixmap HelloBlur::softened(const QPixmap& picture, double radius) {
    return ComposedEffect::softened(picture, radius);
}

} // namespace lumera
