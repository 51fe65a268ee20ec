#include "hub/ShareRing.h"
#include "style/Appearance.h"
#include "style/Palette.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace lumera {
namespace {

TEST(ShareRing, LineIsThickerOnlyAboveTwenty) {
    EXPECT_EQ(ShareRing::lineWidth(12), 1.5);
    EXPECT_EQ(ShareRing::lineWidth(20), 1.5);
    EXPECT_EQ(ShareRing::lineWidth(21), 3);
}

TEST(ShareRing, SliceFillsClockwiseFromTwelveOClock) {
    const QRectF square(0, 0, 100, 100);
    const QPointF upperRight(75, 25), lowerRight(75, 75), upperLeft(25, 25);
    const QPainterPath quarter = ShareRing::slice(square, 0.25);
    EXPECT_TRUE(quarter.contains(upperRight));
    EXPECT_FALSE(quarter.contains(lowerRight));
    EXPECT_FALSE(quarter.contains(upperLeft));
    const QPainterPath threeQuarters = ShareRing::slice(square, 0.75);
    EXPECT_TRUE(threeQuarters.contains(lowerRight));
    EXPECT_FALSE(threeQuarters.contains(upperLeft));
    // Beyond the whole the slice stays a full disc; nothing is an empty slice.
    EXPECT_TRUE(ShareRing::slice(square, 1.4).contains(upperLeft));
    EXPECT_NEAR(ShareRing::slice(square, 0).boundingRect().width(), 0, 1e-9);
}

TEST(ShareRing, DoneDrawsTheFilledDiscWhateverTheProgress) {
    AppearanceState::shared().setTheme(QStringLiteral("light"));
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    for (double progress : {0.0, 0.3}) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        ShareRing::draw(painter, QRectF(0, 0, 40, 40), progress, true);
        painter.end();
        // Left of the check mark, inside the disc: the done colour.
        EXPECT_EQ(QColor(image.pixel(6, 20)).rgb(), Palette::color(Palette::done).rgb());
    }
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ShareRing::draw(painter, QRectF(0, 0, 40, 40), 0, false);
    painter.end();
    EXPECT_EQ(qAlpha(image.pixel(20, 20)), 0); // a ring alone: the centre stays empty
}

} // namespace
} // namespace lumera
