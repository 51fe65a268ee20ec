#pragma once

#include <QImage>
#include <QRect>
#include <QTransform>

namespace lumera {

// Where each desk pixel finds its light: the point of the light it samples, in the light's
// own pixels with their centres on whole numbers, is scale * (pixel + 0.5) + offset along
// each axis. The desk light only scales and moves, never turns, so an axis is one line.
struct LightSampling {
    double scaleX = 1;
    double offsetX = -0.5;
    double scaleY = 1;
    double offsetY = -0.5;

    // From where a light's pixel lands on the desk's pixels, which must neither turn nor
    // shear.
    static LightSampling inverseOf(const QTransform& lightToDesk);
};

// The desk's pixels, composed by hand: the painter's general path does this with a thread
// for every core, clipping and blending pixel by pixel, at twice the processor time and more.
namespace DeskPixels {

// Lays the opaque lit paper `lit`, sampled between its four nearest pixels as `sampling`
// says, over `area` of the opaque `desk`, then the grain over it as grainArea does. A point
// beyond the light's edge takes the edge's colour.
void compose(QImage& desk, const QImage& lit, const LightSampling& sampling, const QImage& grain,
             double grainStrength, const QRect& area);

// Lays grain (a grey value a pixel, the size of `desk`) over `area` of the opaque `desk` as
// the painter's soft-light blend at `strength` would, through a table the painter filled:
// the same pixels at a tenth of the cost.
void grainArea(QImage& desk, const QImage& grain, double strength, const QRect& area);

} // namespace DeskPixels

} // namespace lumera
