#include "style/DisabledLook.h"

#include <QPainter>
#include <QWidget>

namespace lumera::DisabledLook {

bool dims(const QWidget& widget) {
    const QWidget* parent = widget.parentWidget();
    return !widget.isEnabled() && (!parent || parent->isEnabled());
}

void apply(QPainter& painter, const QWidget& widget) {
    if (dims(widget))
        painter.setOpacity(painter.opacity() * opacity);
}

} // namespace lumera::DisabledLook
