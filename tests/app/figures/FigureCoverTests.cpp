#include "figures/FigureCover.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace lumera {
namespace {

// What covers the page uncovers it when it goes, however often it said it covered, and the
// page stays covered while anything else still does.
TEST(FigureCover, ACoverUncoversThePageWhenItIsDestroyed) {
    FigureCover& cover = FigureCover::shared();
    ASSERT_FALSE(cover.covered());
    QSignalSpy changes(&cover, &FigureCover::changed);
    auto palette = std::make_unique<QObject>();
    auto alert = std::make_unique<QObject>();
    cover.cover(palette.get());
    cover.cover(palette.get());
    cover.cover(alert.get());
    EXPECT_TRUE(cover.covered());
    palette.reset();
    EXPECT_TRUE(cover.covered()) << "the alert still covers the page";
    alert.reset();
    EXPECT_FALSE(cover.covered());
    EXPECT_EQ(changes.count(), 2);

    // Covering again after saying it no longer covers is watched as before.
    auto again = std::make_unique<QObject>();
    cover.cover(again.get());
    cover.setCovering(again.get(), false);
    cover.cover(again.get());
    again.reset();
    EXPECT_FALSE(cover.covered());
}

} // namespace
} // namespace lumera
