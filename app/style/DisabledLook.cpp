/*
 * Fades a disabled widget's painter once, after walking up its parents for a fade already at work.
 */
#include "style/DisabledLook.h"

#include "style/WidgetEffect.h"

#include <QPainter>
#include <QWidget>

namespace lumera::DisabledLook {

bool dims(const QWidget& widget) {
    if (widget.isEnabled())
        return false;
    // Starts at the parent, so the widget's own effect is not considered.
    for (const QWidget* above = widget.parentWidget(); above; above = above->parentWidget())
        if (const WidgetEffect* effect = WidgetEffect::find(above); effect && effect->opacity() < 1)
            return false;
    return true;
}

void apply(QPainter& painter, const QWidget& widget) {
    // Multiplied, not replaced: a painter already at 0.5 draws at 0.225.
    if (dims(widget))
        painter.setOpacity(painter.opacity() * opacity);
}

} // namespace lumera::DisabledLook
