/*
 * Draws a glyph run blurred: the run is painted into a transparent image of its own, blurred there
 * in place and drawn back at its position. The blur is three rounds of a box average along rows
 * and then columns, which together come close to a Gaussian.
 */
#include "figures/RunBlur.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <vector>

namespace lumera {

namespace {

// One pass of a running-sum box blur along rows (or columns) of 32-bit pixels.
void boxPass(QImage& image, int r, bool rows) {
    const int w = image.width(), h = image.height();
    const int lines = rows ? h : w, length = rows ? w : h;
    std::vector<QRgb> copy(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> QRgb& {
            return rows ? reinterpret_cast<QRgb*>(image.scanLine(l))[i]
                        : reinterpret_cast<QRgb*>(image.scanLine(i))[l];
        };
        // The running sum still needs the old values of pixels already overwritten, so the line is
        // copied first.
        for (int i = 0; i < length; ++i) copy[size_t(i)] = at(i);
        int a = 0, red = 0, g = 0, b = 0;
        const int window = 2 * r + 1;
        // Pixels beyond the ends count as transparent. With r = 1, alphas 0, 0, 90, 0, 0 become 0,
        // 30, 30, 30, 0.
        for (int i = -r; i <= r; ++i) {
            const QRgb p = i >= 0 && i < length ? copy[size_t(i)] : 0;
            a += qAlpha(p), red += qRed(p), g += qGreen(p), b += qBlue(p);
        }
        for (int i = 0; i < length; ++i) {
            at(i) = qRgba(red / window, g / window, b / window, a / window);
            const int out = i - r, in = i + r + 1;
            const QRgb o = out >= 0 ? copy[size_t(out)] : 0;
            const QRgb n = in < length ? copy[size_t(in)] : 0;
            a += qAlpha(n) - qAlpha(o), red += qRed(n) - qRed(o);
            g += qGreen(n) - qGreen(o), b += qBlue(n) - qBlue(o);
        }
    }
}

} // namespace

void blur(QImage& image, double radius) {
    // A radius under 1 rounds to 0 and leaves the image as it is.
    const int r = int(std::round(radius / 2));
    if (r < 1 || image.isNull()) return;
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(image, r, true);
        boxPass(image, r, false);
    }
}

void drawBlurred(QPainter& painter, const QGlyphRun& run, QPointF offset, const QColor& color,
                 double radius) {
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QRectF bounds = run.boundingRect().translated(offset);
    // Room for the blur to spread: at radius 4 and ratio 1, three passes with r = 2 reach 6
    // pixels, within the margin of 8.
    const double margin = std::ceil(radius * 2);
    const QRectF area = bounds.adjusted(-margin, -margin, margin, margin);
    QImage image((area.size() * ratio).toSize().expandedTo({1, 1}), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter inner(&image);
        inner.setPen(color);
        inner.drawGlyphRun(offset - area.topLeft(), run);
    }
    // The image is in device pixels, so the radius is scaled to match.
    blur(image, radius * ratio);
    painter.drawImage(area.topLeft(), image);
}

} // namespace lumera
