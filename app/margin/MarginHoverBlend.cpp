/*
 * Animates one amount towards 0 or 1 and blends two colours by it.
 */
#include "margin/MarginHoverBlend.h"

#include "style/Motion.h"

#include <QVariantAnimation>
#include <QWidget>

namespace lumera {

MarginHoverBlend::MarginHoverBlend(QWidget* owner) : QObject(owner), owner(owner) {}

void MarginHoverBlend::follow(bool hovering) {
    if (running) running->stop();
    // Starting from the present amount avoids a jump when the pointer turns back midway: leaving
    // at 0.6, half progress gives 0.3.
    const double from = amount;
    const double to = hovering ? 1 : 0;
    QPointer<MarginHoverBlend> self(this);
    running = Motion::play(
        this, Motion::quick,
        [self, from, to](double p) {
            if (!self) return;
            self->amount = from + (to - from) * p;
            self->owner->update();
        },
        true);
}

QColor MarginHoverBlend::mix(const QColor& rest, const QColor& hover) const {
    const auto along = [this](float a, float b) { return float(a + (b - a) * amount); };
    // Alpha is not blended; the result is opaque.
    return QColor::fromRgbF(along(rest.redF(), hover.redF()), along(rest.greenF(), hover.greenF()),
                            along(rest.blueF(), hover.blueF()));
}

} // namespace lumera
