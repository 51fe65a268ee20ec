#pragma once

#include <QColor>
#include <QPointF>

class QGlyphRun;
class QImage;
class QPainter;

namespace lumera {

// A box blur run three times, close to a Gaussian of the radius; on a premultiplied image.
void blur(QImage& image, double radius);
// Draws one run of glyphs through a blur of `radius` points, at the painter's opacity.
void drawBlurred(QPainter& painter, const QGlyphRun& run, QPointF offset, const QColor& color,
                 double radius);

} // namespace lumera
