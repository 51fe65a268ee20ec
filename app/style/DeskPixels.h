#pragma once

#include <QImage>
#include <QRect>
#include <QTransform>

#include <vector>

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

// Grain as it lies over a desk: the desk's pixel (x, y) takes the tile's pixel (columns[x],
// rows[y]). A tile and a line of indices each way stand in for a grey image the desk's size,
// which a window's desk would hold for as long as it shows, and lay it far faster.
struct LaidGrain {
    QImage tile; // one grey byte a pixel
    std::vector<quint16> columns;
    std::vector<quint16> rows;

    QSize size() const { return {int(columns.size()), int(rows.size())}; }
    const uchar* row(int y) const { return tile.constScanLine(rows[std::size_t(y)]); }

    // `tile` repeated over a view of `view` at `ratio` device pixels a point, pixel for pixel
    // as the painter tiles it.
    static LaidGrain tiled(const QImage& tile, const QSize& view, qreal ratio);
    // A grain image as large as its desk, laid as it is.
    static LaidGrain whole(const QImage& grain);
};

// The desk's pixels, composed by hand: the painter's general path does this with a thread
// for every core, clipping and blending pixel by pixel, at twice the processor time and more.
namespace DeskPixels {

// Lays the opaque lit paper `lit`, sampled between its four nearest pixels as `sampling`
// says, over `area` of the opaque `desk`, then the grain over it as grainArea does. A point
// beyond the light's edge takes the edge's colour.
void compose(QImage& desk, const QImage& lit, const LightSampling& sampling, const LaidGrain& grain,
             double grainStrength, const QRect& area);

// The same for a piece of a desk as large as `grain`: `piece` takes the desk's pixels from
// `origin` on, so a desk can be drawn a piece at a time without a picture of all of it.
void composePiece(QImage& piece, QPoint origin, const QImage& lit, const LightSampling& sampling,
                  const LaidGrain& grain, double grainStrength);

// Lays grain, laid over as much as `desk`, over `area` of the opaque `desk` as the painter's
// soft-light blend at `strength` would, through a table the painter filled: the same pixels
// at a tenth of the cost.
void grainArea(QImage& desk, const LaidGrain& grain, double strength, const QRect& area);

} // namespace DeskPixels

} // namespace lumera
