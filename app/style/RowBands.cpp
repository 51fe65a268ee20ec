#include "style/RowBands.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <algorithm>

namespace lumera {

void RowBands::draw(QPainter& painter, const QRectF& bounds, const std::function<void()>& drawing, int rows) {
    const QTransform toDevice = painter.deviceTransform();
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || painter.hasClipping() || toDevice.type() > QTransform::TxScale || !toDevice.isInvertible())
        return drawing();
    const QRect device = toDevice.mapRect(bounds).toAlignedRect();
    // The system clip is what the paint draws, in device pixels; none for a picture's painter.
    QRegion open = engine->systemClip();
    open = open.isEmpty() ? QRegion(device) : open & device;
    const QTransform back = toDevice.inverted();
    for (const QRect& area : open) {
        for (int top = area.top(); top <= area.bottom(); top += rows) {
            const QRect band(area.left(), top, area.width(), std::min(rows, area.bottom() - top + 1));
            painter.save();
            // The engine maps the clip back to device pixels and rounds: the band's own.
            painter.setClipRect(back.mapRect(QRectF(band)));
            drawing();
            painter.restore();
        }
    }
}

} // namespace lumera
