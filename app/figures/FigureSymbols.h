#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace lumera {

// The few symbols of the page's block views that the shared icon table lacks: citation
// badges and the full-size arrows, drawn as paths so they stay crisp at 6 to 12 points.
// Other names go to the shared icons.
namespace FigureSymbols {
void draw(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color,
          double pointSize);
}

} // namespace lumera
