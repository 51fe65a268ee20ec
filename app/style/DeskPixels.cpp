#include "style/DeskPixels.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace lumera {

namespace {

// What the painter's soft light makes of a desk channel value under a grain value, at a
// strength: indexed [desk * 256 + grain]. A desk holds few distinct values over any stretch
// while its grain is noise, so the rows in use stay in the nearest cache.
struct GrainTable {
    double strength = -1;
    std::vector<uchar> out;
};

const uchar* grainTableFor(double strength) {
    static GrainTable table;
    if (table.strength == strength && !table.out.empty()) return table.out.data();
    QImage desk(256, 256, QImage::Format_RGB32);
    QImage grain(256, 256, QImage::Format_Grayscale8);
    for (int y = 0; y < 256; ++y) {
        auto* line = reinterpret_cast<QRgb*>(desk.scanLine(y));
        for (int x = 0; x < 256; ++x) line[x] = qRgb(x, x, x);
        std::memset(grain.scanLine(y), y, 256);
    }
    QPainter painter(&desk);
    painter.setOpacity(strength);
    painter.setCompositionMode(QPainter::CompositionMode_SoftLight);
    painter.drawPixmap(0, 0, QPixmap::fromImage(grain));
    painter.end();
    table.strength = strength;
    table.out.resize(256 * 256);
    for (int y = 0; y < 256; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(desk.constScanLine(y));
        for (int x = 0; x < 256; ++x) table.out[std::size_t(x) * 256 + y] = uchar(qBlue(line[x]));
    }
    return table.out.data();
}

QRgb grained(QRgb pixel, uchar noise, const uchar* table) {
    const auto under = [&](int value) { return table[std::size_t(value) * 256 + noise]; };
    return qRgb(under(qRed(pixel)), under(qGreen(pixel)), under(qBlue(pixel)));
}

// One axis of the sampling: the first of the two pixels a desk pixel mixes, and how much of
// the second it takes, in 256ths.
struct Tap {
    int first = 0;
    quint32 second = 0;
};

Tap tapAt(double position, int pixels) {
    if (pixels < 2 || position <= 0) return {0, 0};
    if (position >= pixels - 1) return {pixels - 2, 256};
    const double floor = std::floor(position);
    return {int(floor), quint32(std::lround((position - floor) * 256))};
}

// Written as vectors of 16-bit lanes, so every build, whatever it optimises, mixes all of a
// pixel's channels at once. A lane follows the bytes of a pixel as they lie in memory.
using Bytes8 = uchar __attribute__((vector_size(8)));
using Bytes4 = uchar __attribute__((vector_size(4)));
using Words8 = quint16 __attribute__((vector_size(16)));
using Words4 = quint16 __attribute__((vector_size(8)));

// Two rows of light mixed, `down` 256ths of the lower, over bytes [from, to) of the row; a
// mixed channel stays within a byte's range.
void mixRows(const uchar* upper, const uchar* lower, quint32 down, int from, int to, quint16* mixed) {
    const quint16 below = quint16(down), above = quint16(256 - down);
    int i = from;
    for (; i + 8 <= to; i += 8) {
        Bytes8 a, b;
        std::memcpy(&a, upper + i, 8);
        std::memcpy(&b, lower + i, 8);
        const Words8 sum = (__builtin_convertvector(a, Words8) * above +
                            __builtin_convertvector(b, Words8) * below + 128) >> 8;
        std::memcpy(mixed + i, &sum, 16);
    }
    for (; i < to; ++i) mixed[i] = quint16((upper[i] * above + lower[i] * below + 128) >> 8);
}

// Two mixed pixels mixed again by their weights, back to a pixel's bytes.
Bytes4 mixAcross(const quint16* left, const quint16* right, const Words8& weights) {
    Words4 l, r;
    std::memcpy(&l, left, 8);
    std::memcpy(&r, right, 8);
    const Words8 weighed = __builtin_shufflevector(l, r, 0, 1, 2, 3, 4, 5, 6, 7) * weights;
    const Words4 sum = (__builtin_shufflevector(weighed, weighed, 0, 1, 2, 3) +
                        __builtin_shufflevector(weighed, weighed, 4, 5, 6, 7) + 128) >> 8;
    return __builtin_convertvector(sum, Bytes4);
}

bool fits(const QImage& desk, const LaidGrain& grain) {
    return desk.format() == QImage::Format_RGB32 && grain.tile.format() == QImage::Format_Grayscale8 &&
           desk.size() == grain.size();
}

// Which of `period` indices each of `count` device pixels along one axis takes when the painter
// tiles a line of them over a view `length` points long: the painter's own tiling of a picture
// of the indices, one pixel across the other way.
std::vector<quint16> tiledIndices(int period, int count, double length, qreal ratio, bool across) {
    std::vector<quint16> indices(std::size_t(std::max(0, count)));
    if (period < 1 || count < 1) return indices;
    QImage numbers(across ? QSize(period, 1) : QSize(1, period), QImage::Format_RGB32);
    for (int i = 0; i < period; ++i) numbers.setPixel(across ? i : 0, across ? 0 : i, qRgb(0, i >> 8, i & 0xff));
    QImage line(across ? QSize(count, 1) : QSize(1, count), QImage::Format_RGB32);
    line.setDevicePixelRatio(ratio);
    line.fill(Qt::black);
    QPainter tiling(&line);
    tiling.setCompositionMode(QPainter::CompositionMode_Source);
    tiling.drawTiledPixmap(across ? QRectF(0, 0, length, 1) : QRectF(0, 0, 1, length), QPixmap::fromImage(numbers));
    tiling.end();
    for (int i = 0; i < count; ++i) {
        const QRgb pixel = line.pixel(across ? i : 0, across ? 0 : i);
        indices[std::size_t(i)] = quint16(std::min(period - 1, qGreen(pixel) << 8 | qBlue(pixel)));
    }
    return indices;
}

} // namespace

LaidGrain LaidGrain::tiled(const QImage& tile, const QSize& view, qreal ratio) {
    const QSize pixels = (QSizeF(view) * ratio).toSize();
    LaidGrain laid;
    laid.tile = tile.convertToFormat(QImage::Format_Grayscale8);
    laid.columns = tiledIndices(tile.width(), pixels.width(), view.width(), ratio, true);
    laid.rows = tiledIndices(tile.height(), pixels.height(), view.height(), ratio, false);
    return laid;
}

LaidGrain LaidGrain::whole(const QImage& grain) {
    LaidGrain laid;
    laid.tile = grain.convertToFormat(QImage::Format_Grayscale8);
    for (int x = 0; x < grain.width(); ++x) laid.columns.push_back(quint16(x));
    for (int y = 0; y < grain.height(); ++y) laid.rows.push_back(quint16(y));
    return laid;
}

LightSampling LightSampling::inverseOf(const QTransform& lightToDesk) {
    const QTransform back = lightToDesk.inverted();
    return {back.m11(), back.dx() - 0.5, back.m22(), back.dy() - 0.5};
}

namespace DeskPixels {

namespace {

// Composes `area` of a desk whose pixels from `origin` on lie in `out`.
void composeAt(QImage& out, QPoint origin, const QImage& lit, const LightSampling& sampling,
               const LaidGrain& grain, double grainStrength, const QRect& area) {
    const QRect within = area & QRect(QPoint(0, 0), grain.size()) & out.rect().translated(origin);
    if (within.isEmpty() || out.format() != QImage::Format_RGB32 ||
        grain.tile.format() != QImage::Format_Grayscale8 || lit.isNull())
        return;
    const QImage light = lit.format() == QImage::Format_RGB32
                             ? lit
                             : lit.convertToFormat(QImage::Format_RGB32);
    const int litWidth = light.width(), litHeight = light.height();
    // A light one pixel across mixes that pixel with itself.
    const int lastColumn = std::max(0, litWidth - 2), lastRow = std::max(0, litHeight - 2);
    const int nextColumn = litWidth > 1 ? 1 : 0, nextRow = litHeight > 1 ? 1 : 0;
    // Per desk column: the first light column it mixes, and the weights of that one and the next.
    std::vector<int> firsts(std::size_t(within.width()));
    std::vector<Words8> weights(firsts.size());
    for (int x = within.left(); x <= within.right(); ++x) {
        const std::size_t at = std::size_t(x - within.left());
        const Tap tap = tapAt(sampling.scaleX * (x + 0.5) + sampling.offsetX, litWidth);
        firsts[at] = std::min(tap.first, lastColumn);
        const quint16 right = quint16(tap.second), left = quint16(256 - tap.second);
        weights[at] = Words8{left, left, left, left, right, right, right, right};
    }
    const int fromColumn = firsts.front();
    const int toColumn = firsts.back() + nextColumn;
    const int fromByte = std::min(fromColumn, toColumn) * 4, toByte = std::max(fromColumn, toColumn) * 4 + 4;
    // Each row mixes its two rows of light once, for the columns it takes from.
    std::vector<quint16> mixed(std::size_t(litWidth) * 4);
    const uchar* table = grainTableFor(grainStrength);
    const quint16* columns = grain.columns.data();
    for (int y = within.top(); y <= within.bottom(); ++y) {
        Tap row = tapAt(sampling.scaleY * (y + 0.5) + sampling.offsetY, litHeight);
        row.first = std::min(row.first, lastRow);
        mixRows(light.constScanLine(row.first), light.constScanLine(row.first + nextRow), row.second,
                fromByte, toByte, mixed.data());
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y - origin.y()));
        const uchar* noise = grain.row(y);
        for (int x = within.left(); x <= within.right(); ++x) {
            const std::size_t at = std::size_t(x - within.left());
            const quint16* left = mixed.data() + std::size_t(firsts[at]) * 4;
            const Bytes4 bytes = mixAcross(left, left + nextColumn * 4, weights[at]);
            QRgb pixel;
            std::memcpy(&pixel, &bytes, 4);
            line[x - origin.x()] = grained(pixel, noise[columns[x]], table);
        }
    }
}

} // namespace

void compose(QImage& desk, const QImage& lit, const LightSampling& sampling, const LaidGrain& grain,
             double grainStrength, const QRect& area) {
    if (!fits(desk, grain)) return;
    composeAt(desk, QPoint(0, 0), lit, sampling, grain, grainStrength, area);
}

void composePiece(QImage& piece, QPoint origin, const QImage& lit, const LightSampling& sampling,
                  const LaidGrain& grain, double grainStrength) {
    composeAt(piece, origin, lit, sampling, grain, grainStrength, QRect(origin, piece.size()));
}

void grainArea(QImage& desk, const LaidGrain& grain, double strength, const QRect& area) {
    const QRect within = area & desk.rect();
    if (within.isEmpty() || !fits(desk, grain)) return;
    const uchar* table = grainTableFor(strength);
    const quint16* columns = grain.columns.data();
    for (int y = within.top(); y <= within.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(desk.scanLine(y));
        const uchar* noise = grain.row(y);
        for (int x = within.left(); x <= within.right(); ++x) line[x] = grained(line[x], noise[columns[x]], table);
    }
}

} // namespace DeskPixels

} // namespace lumera
