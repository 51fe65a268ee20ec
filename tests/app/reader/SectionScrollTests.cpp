#include "reader/SectionScroll.h"

#include <gtest/gtest.h>

namespace lumera {
namespace {

TEST(SectionScroll, APullKeepsItsEdgeUntilItEndsWhenTheGestureHasNone) {
    SectionScroll scroll([] { return Date{0}; });
    scroll.gesture().pull = 40;
    scroll.gesture().edge = PullGesture::Edge::top;
    scroll.followGesture();
    EXPECT_EQ(scroll.edge(), PullGesture::Edge::top);
    EXPECT_LT(scroll.shift(), 0);

    // The gesture let go of its pull: the shift goes, the edge it was at stays.
    scroll.gesture().reset();
    scroll.followGesture();
    EXPECT_EQ(scroll.shift(), 0);
    EXPECT_EQ(scroll.edge(), PullGesture::Edge::top);

    scroll.springBack();
    EXPECT_EQ(scroll.edge(), std::nullopt);
}

} // namespace
} // namespace lumera
