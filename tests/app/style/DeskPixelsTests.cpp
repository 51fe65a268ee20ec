#include "style/DeskPixels.h"
#include "PictureDifference.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace lumera {
namespace {

// Soft gradients in the warm range a desk holds, with a sharper ramp across so a sampling in
// the wrong place shows.
QImage litPaper(QSize size) {
    QImage lit(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            lit.setPixel(x, y, qRgb(200 + x * 50 / size.width(), 180 + y * 60 / size.height(),
                                    (x * 7 + y * 3) % 256));
    return lit;
}

QImage noiseImage(QSize size) {
    QImage grain(size, QImage::Format_Grayscale8);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) grain.scanLine(y)[x] = uchar((x * 13 + y * 29) % 256);
    return grain;
}

LaidGrain noise(QSize size) {
    return LaidGrain::whole(noiseImage(size));
}

using testing::largestDifference;

// The grain laid by table is, pixel for pixel, what the painter's soft light makes of it, at
// the strengths the desk uses and at a strong one where the blend's curve shows.
TEST(DeskPixels, GrainByTableIsThePaintersSoftLight) {
    QImage desk(256, 256, QImage::Format_RGB32);
    const LaidGrain grain = noise(desk.size());
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) desk.setPixel(x, y, qRgb(x, y, (x * 7 + y * 3) % 256));
    for (const double strength : {0.035, 0.049, 0.8}) {
        QImage painted = desk.copy();
        QPainter painter(&painted);
        painter.setOpacity(strength);
        painter.setCompositionMode(QPainter::CompositionMode_SoftLight);
        painter.drawTiledPixmap(painted.rect(), QPixmap::fromImage(noiseImage(desk.size())));
        painter.end();
        QImage tabled = desk.copy();
        DeskPixels::grainArea(tabled, grain, strength, tabled.rect());
        EXPECT_EQ(tabled, painted) << strength;
        EXPECT_NE(tabled, desk) << strength;
    }
}

// The lit paper stretched onto the desk is the painter's own smooth drawing of it, within two
// shades, wherever the light rests or drifts and at every pixel ratio; its grain is the grain
// laid over that stretch.
TEST(DeskPixels, ComposingStretchesTheLightAsThePainterDoesThenGrainsIt) {
    const QImage lit = litPaper({104, 70});
    struct Case {
        const char* placement;
        QTransform lightToDesk;
    };
    const Case cases[] = {
        {"stretched twice over", QTransform::fromScale(2, 2) * QTransform::fromTranslate(-4, -3)},
        {"drifted", QTransform::fromScale(2.024, 2.024) * QTransform::fromTranslate(-9.5, -7.25)},
        {"at twice the pixels", QTransform::fromScale(4.05, 4.05) * QTransform::fromTranslate(-8, -6)},
        {"at one and a half", QTransform::fromScale(3.02, 3.02) * QTransform::fromTranslate(-6.3, -4.1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        const QSize size(200, 130);
        QImage painted(size, QImage::Format_RGB32);
        painted.fill(Qt::black);
        QPainter painter(&painted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(c.lightToDesk);
        painter.drawImage(QPointF(0, 0), lit);
        painter.end();
        const LaidGrain grain = noise(size);
        QImage composed(size, QImage::Format_RGB32);
        DeskPixels::compose(composed, lit, LightSampling::inverseOf(c.lightToDesk), grain, 0, composed.rect());
        // The painter rounds its weights down, so it runs up to two shades darker; a light
        // sampled half a pixel off would be three or more away on the steep blue ramp.
        EXPECT_LE(largestDifference(composed, painted), 2);

        QImage grained = composed.copy();
        DeskPixels::grainArea(grained, grain, 0.035, grained.rect());
        DeskPixels::compose(composed, lit, LightSampling::inverseOf(c.lightToDesk), grain, 0.035, composed.rect());
        EXPECT_EQ(composed, grained);
    }
}

// A tile laid by its indices falls on the very pixels the painter's tiling puts it on, at
// whole and fractional pixel ratios alike, on a view no whole number of tiles across.
TEST(DeskPixels, GrainLaidByIndexIsThePaintersTiling) {
    QImage tile(180, 180, QImage::Format_Grayscale8);
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x) tile.scanLine(y)[x] = uchar((x * 131 + y * 71 + x * y) % 256);
    const QSize view(413, 257);
    for (const qreal ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
        SCOPED_TRACE(ratio);
        const QSize pixels = (QSizeF(view) * ratio).toSize();
        QImage painted(pixels, QImage::Format_RGB32);
        painted.setDevicePixelRatio(ratio);
        QPainter tiling(&painted);
        tiling.setCompositionMode(QPainter::CompositionMode_Source);
        tiling.drawTiledPixmap(QRect(QPoint(), view), QPixmap::fromImage(tile));
        tiling.end();
        const LaidGrain laid = LaidGrain::tiled(tile, view, ratio);
        ASSERT_EQ(laid.size(), pixels);
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                ASSERT_EQ(laid.row(y)[laid.columns[std::size_t(x)]], qBlue(painted.pixel(x, y))) << x << "," << y;
    }
}

// A desk composed a piece at a time, pieces that reach past its edges included, is the desk
// composed whole, and a piece holds only its own part.
TEST(DeskPixels, PiecesOfADeskAreThoseOfTheWholeDesk) {
    const QImage lit = litPaper({104, 70});
    const QSize size(200, 130);
    const LaidGrain grain = noise(size);
    const LightSampling sampling = LightSampling::inverseOf(QTransform::fromScale(2.024, 2.024) *
                                                            QTransform::fromTranslate(-9.5, -7.25));
    QImage whole(size, QImage::Format_RGB32);
    DeskPixels::compose(whole, lit, sampling, grain, 0.035, whole.rect());
    QImage pieced(size, QImage::Format_RGB32);
    pieced.fill(Qt::black);
    const QSize pieceSize(70, 17);
    for (int y = -5; y < size.height(); y += pieceSize.height())
        for (int x = -9; x < size.width(); x += pieceSize.width()) {
            QImage piece(pieceSize, QImage::Format_RGB32);
            piece.fill(Qt::black);
            DeskPixels::composePiece(piece, QPoint(x, y), lit, sampling, grain, 0.035);
            const QRect inside = QRect(QPoint(x, y), pieceSize) & pieced.rect();
            EXPECT_EQ(piece.copy(inside.translated(-x, -y)), whole.copy(inside)) << x << "," << y;
            QPainter placing(&pieced);
            placing.drawImage(inside.topLeft(), piece, inside.translated(-x, -y));
        }
    EXPECT_EQ(pieced, whole);
}

// Beyond the light's edges a desk pixel takes the nearest edge's colour, and a light of one
// pixel colours the desk evenly: nothing is read outside either image.
TEST(DeskPixels, PixelsBeyondTheLightTakeItsEdge) {
    QImage lit(2, 2, QImage::Format_RGB32);
    lit.setPixel(0, 0, qRgb(10, 20, 30));
    lit.setPixel(1, 0, qRgb(40, 50, 60));
    lit.setPixel(0, 1, qRgb(70, 80, 90));
    lit.setPixel(1, 1, qRgb(100, 110, 120));
    const QSize size(60, 40);
    const LaidGrain grain = noise(size);
    QImage desk(size, QImage::Format_RGB32);
    desk.fill(Qt::black);
    // The light's two pixels land as a small square in the middle of the desk.
    DeskPixels::compose(desk, lit, LightSampling::inverseOf(QTransform::fromScale(4, 4) * QTransform::fromTranslate(26, 16)),
                        grain, 0, desk.rect());
    EXPECT_EQ(desk.pixel(0, 0), qRgb(10, 20, 30));
    EXPECT_EQ(desk.pixel(59, 0), qRgb(40, 50, 60));
    EXPECT_EQ(desk.pixel(0, 39), qRgb(70, 80, 90));
    EXPECT_EQ(desk.pixel(59, 39), qRgb(100, 110, 120));

    QImage one(1, 1, QImage::Format_RGB32);
    one.fill(qRgb(1, 2, 3));
    DeskPixels::compose(desk, one, LightSampling::inverseOf(QTransform::fromScale(3, 3)), grain, 0, QRect(5, 5, 20, 10));
    for (const QPoint at : {QPoint(5, 5), QPoint(24, 14), QPoint(15, 9)}) EXPECT_EQ(desk.pixel(at), qRgb(1, 2, 3));
    // Only the area asked for is drawn.
    EXPECT_EQ(desk.pixel(4, 5), qRgb(10, 20, 30));
}

} // namespace
} // namespace lumera
