/*
 * Checks that a drawing made through RowBands::draw has the same pixels as one made in a single
 * go, without using Qt's global thread pool. Each case is drawn twice on equal canvases, first
 * whole and then in bands. The pool is emptied before each drawing, so pooled threads found
 * afterwards show that the drawing woke it. The whole drawing is expected to do so; otherwise the
 * banded count would prove nothing.
 */
#include "style/RowBands.h"
#include "PictureDifference.h"
#include "PooledThreads.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>
#include <gtest/gtest.h>

namespace lumera {
namespace {

using testing::largestDifference;
using testing::pooledThreads;

// A picture of a pane's size with something in every row: lines of "text" on a page.
QPixmap pane(QSize size) {
    QPixmap picture(size);
    // A new pixmap's contents are undefined, so the margin must be cleared before anything is
    // painted.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.fillRect(QRect(QPoint(6, 4), size - QSize(12, 8)), QColor(250, 246, 238, 230));
    // The widths vary from row to row, 150 at y = 10 and 63 at y = 19, so a band drawn at the
    // wrong height would show up in the comparison.
    for (int y = 10; y < size.height() - 10; y += 9)
        painter.fillRect(QRect(14, y, 60 + (y * 37) % 140, 4), QColor(40, 36, 30));
    return picture;
}

// A node's outline as the welcome's figure draws it: a rounded box, faintly filled.
QPainterPath box(const QRectF& rect) {
    QPainterPath path;
    path.addRoundedRect(rect, 6, 6);
    return path;
}

// Drawn a band of rows at a time, a tall picture faded or stretched, or a smooth shape, is
// the drawing made whole, to the last bit, and no thread of the global pool is woken for it.
TEST(RowBands, ATallDrawingInBandsIsTheWholeDrawingWithoutThePool) {
    const QPixmap page = pane(QSize(230, 410));
    const QPixmap small = pane(QSize(62, 111));
    struct Case {
        const char* name;
        // The offset is applied to the painter before drawing, so the bounds below are in the
        // coordinates the drawing itself uses.
        QPointF at;
        double opacity;
        int rows;
        QRectF bounds;
        std::function<void(QPainter&)> draw;
    };
    // The pixmap is held by reference and must outlive the cases; the area is copied.
    const auto picture = [](const QPixmap& from, QRectF area) {
        return [&from, area](QPainter& painter) { painter.drawPixmap(area, from, QRectF(from.rect())); };
    };
    // The bounds given with this shape leave room around the box and the line for half the pen's
    // width, which is painted outside their outlines.
    const auto shape = [](QRectF rect) {
        return [rect](QPainter& painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(box(rect), QColor(217, 119, 87, 23));
            painter.strokePath(box(rect), QPen(QColor(217, 119, 87), 1.75, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath line(QPointF(20, 400));
            line.lineTo(QPointF(180, 30));
            painter.strokePath(line, QPen(QColor(217, 119, 87), 1.5, Qt::SolidLine, Qt::RoundCap));
        };
    };
    const Case cases[] = {
        {"a picture faded in place", {0, 0}, 0.6, RowBands::bandRows, QRectF(0, 0, 230, 410), picture(page, {0, 0, 230, 410})},
        {"a picture faded off the pixel grid", {3.4, 7.7}, 0.35, RowBands::bandRows, QRectF(0, 0, 230, 410),
         picture(page, {0, 0, 230, 410})},
        {"a picture stretched from a small one", {-2.5, 1.25}, 1, RowBands::bandRows, QRectF(0, 0, 230, 410),
         picture(small, {0, 0, 230, 410})},
        {"a picture stretched and faded", {1.5, -0.5}, 0.8, RowBands::bandRows, QRectF(0, 0, 230, 410),
         picture(small, {0, 0, 230, 410})},
        {"a smooth shape and a slanting line, faded", {2.3, 4.6}, 0.64, RowBands::shapeRows, QRectF(10, 20, 200, 390),
         shape({30.5, 40.25, 150, 340})},
    };
    // At ratio 2 the canvas has twice the pixels each way while coordinates stay the same, so an
    // offset of 3.4 falls at 6.8 pixels.
    for (const qreal ratio : {1.0, 2.0})
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "ratio " << ratio);
        // Both ways share the canvas, offset, smoothing and opacity, leaving the banding as the
        // only difference. The drawing is passed as a function because it is run again for the
        // bands, so it must paint the same thing each time.
        const auto drawOnto = [&](bool banded) {
            QImage screen(QSize(260, 440) * ratio, QImage::Format_ARGB32_Premultiplied);
            screen.setDevicePixelRatio(ratio);
            screen.fill(QColor(120, 160, 200));
            QPainter painter(&screen);
            painter.translate(c.at);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setOpacity(c.opacity);
            if (banded)
                RowBands::draw(painter, c.bounds, [&] { c.draw(painter); }, c.rows);
            else
                c.draw(painter);
            // The painter must let go of the image before the image is returned.
            painter.end();
            return screen;
        };
        // Threads of other pools carry the same name, so the counts are compared with what remains
        // after emptying, not with zero.
        int others = testing::emptyThePool();
        const QImage whole = drawOnto(false);
        EXPECT_GT(pooledThreads(), others) << c.name << ": drawn whole, the raster engine shares the fill out";
        others = testing::emptyThePool();
        const QImage banded = drawOnto(true);
        EXPECT_EQ(pooledThreads(), others) << c.name;
        EXPECT_EQ(largestDifference(banded, whole), 0) << c.name;
    }
}

} // namespace
} // namespace lumera
