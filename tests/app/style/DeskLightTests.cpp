#include "style/Appearance.h"
#include "style/DeskLight.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace lumera {
namespace {

TEST(DeskLight, GrainIsTheSameNoiseOnEveryLaunch) {
    const QImage& tile = DeskLight::grainTile();
    ASSERT_EQ(tile.size(), QSize(180, 180));
    const uchar first[] = {44, 170, 179, 188, 55};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(tile.constScanLine(0)[x], first[x]) << x;
    // The second row continues the same sequence rather than starting again.
    EXPECT_NE(tile.constScanLine(1)[0], first[0]);
    EXPECT_EQ(&DeskLight::grainTile(), &tile);
}

TEST(DeskLight, DarkTonesGlowLessAndGrainMore) {
    const DeskTones light = DeskTones::of(Appearance::light);
    const DeskTones dark = DeskTones::of(Appearance::dark);
    EXPECT_EQ(light.glowStrength, 1.0);
    EXPECT_EQ(dark.glowStrength, 0.52);
    EXPECT_EQ(dark.sheenStrength, 0.12);
    EXPECT_EQ(light.grainStrength, 0.035);
    EXPECT_EQ(dark.grainStrength, 0.049);
    EXPECT_EQ(dark.core, QColor(182, 132, 74));
}

TEST(DeskLight, DriftSwellsAboutTheBottomRightCornerAndStillCoversTheView) {
    const QSizeF size(1440, 900);
    EXPECT_TRUE(DeskLight::driftTransform(0, size).isIdentity());
    const QTransform drifted = DeskLight::driftTransform(1, size);
    EXPECT_NEAR(drifted.m11(), 1.012, 1e-9);
    // The bottom right corner moves only by the offset.
    const QPointF corner = drifted.map(QPointF(1440, 900));
    EXPECT_NEAR(corner.x(), 1440 - 0.014 * 1440, 1e-6);
    EXPECT_NEAR(corner.y(), 900 - 0.011 * 900, 1e-6);
    // The canvas reaches 2% beyond every edge, so the drifted canvas still covers the view.
    const QRectF canvas(-0.02 * 1440, -0.02 * 900, 1.04 * 1440, 1.04 * 900);
    EXPECT_TRUE(drifted.mapRect(canvas).contains(QRectF(0, 0, 1440, 900)));
}

TEST(DeskLight, DimmingChangesBackdropAndLightButNotTheGrain) {
    DeskLight desk;
    desk.resize(400, 300);
    const QImage bright = desk.grab().toImage();
    desk.setDimmed(true);
    QEventLoop loop;
    QTimer::singleShot(1100, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_DOUBLE_EQ(desk.dimming(), 1.0);
    const QImage dimmed = desk.grab().toImage();
    EXPECT_NE(bright.pixel(10, 10), dimmed.pixel(10, 10));
}

// Children with see-through backgrounds make the desk paint under every change of theirs:
// the whole desk is composed only when what it shows changes.
TEST(DeskLight, RepaintsReuseTheComposedDeskUntilItsLookChanges) {
    AppearanceState& state = AppearanceState::shared();
    const QString theme = state.theme();
    state.setTheme(QStringLiteral("light"));
    DeskLight desk;
    desk.resize(400, 300);
    const QImage first = desk.grab().toImage();
    desk.grab(QRect(10, 10, 50, 50));
    desk.grab();
    EXPECT_EQ(desk.compositions(), 1);
    // A part repainted is the same as that part of the whole.
    EXPECT_EQ(desk.grab(QRect(100, 100, 40, 40)).toImage(), first.copy(100, 100, 40, 40));

    state.setTheme(QStringLiteral("dark"));
    const QImage dark = desk.grab().toImage();
    EXPECT_EQ(desk.compositions(), 2);
    EXPECT_NE(dark.pixel(10, 10), first.pixel(10, 10));
    desk.resize(500, 300);
    desk.grab();
    EXPECT_EQ(desk.compositions(), 3);
    state.setTheme(theme);
}

} // namespace
} // namespace lumera
