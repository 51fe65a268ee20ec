#include "style/FloatingStrip.h"
#include "PictureDifference.h"
#include "PooledThreads.h"
#include "style/Appearance.h"

#include <QImage>
#include <gtest/gtest.h>

namespace lumera {
namespace {

using testing::largestDifference;

QImage stripPicture(QWidget& strip) {
    return strip.grab().toImage();
}

QImage pictureOfNewStrip(QSize size) {
    FloatingStrip strip;
    strip.resize(size);
    return stripPicture(strip);
}

// A strip keeps its panel's picture between paints: after it grows, shrinks or changes
// appearance it paints as a strip made at that size in that appearance, never the panel it
// kept.
TEST(FloatingStrip, PaintsItsPanelAnewForEachSizeAndAppearance) {
    const struct {
        const char* name;
        QSize size;
        const char* theme;
    } steps[] = {
        {"as made", {420, 44}, "light"},
        {"wider", {560, 44}, "light"},
        {"taller and narrower", {300, 120}, "light"},
        {"dark", {300, 120}, "dark"},
        {"light again", {300, 120}, "light"},
    };
    FloatingStrip strip;
    QImage before;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        AppearanceState::shared().setTheme(QString::fromLatin1(step.theme));
        strip.resize(step.size);
        const QImage now = stripPicture(strip);
        const QImage fresh = pictureOfNewStrip(step.size);
        ASSERT_EQ(now.size(), fresh.size());
        EXPECT_EQ(largestDifference(now, fresh), 0);
        // Each step changes the panel, so a kept one would show.
        if (!before.isNull() && before.size() == now.size()) {
            EXPECT_GT(largestDifference(before, now), 8);
        }
        before = now;
    }
    AppearanceState::shared().setTheme(QStringLiteral("system"));
}

// Painted again at the same size, the panel is copied, not rasterized: its rounded edge is a
// fill Qt would hand to its pool's threads at every paint.
TEST(FloatingStrip, PaintedAgainWakesNoPooledThread) {
    FloatingStrip strip;
    strip.resize(640, 160);
    stripPicture(strip);
    const int idle = testing::emptyThePool();
    for (int i = 0; i < 3; ++i)
        stripPicture(strip);
    EXPECT_LE(testing::pooledThreads(), idle);
}

} // namespace
} // namespace lumera
