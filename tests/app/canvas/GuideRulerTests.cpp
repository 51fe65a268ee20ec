/*
 * Checks the reading guide in two ways: as plain geometry and as it shows on a real page. The
 * shape tests hand fixed rectangles to GuideRuler's functions and compare exact numbers. The page
 * tests drive the session's GuideState and then look at the effect, in rendered pixels, in the
 * ruler's own flags or in the idea dots of the underlay. Those dots exist only after the page has
 * been rendered once, and the pacer needs a first step of the guide's loop.
 */
#include "CanvasTestSupport.h"

#include "canvas/GuideRuler.h"
#include "canvas/SectionUnderlay.h"
#include "reader/GuideState.h"

#include <QTest>

namespace lumera::testing {
namespace {

// Spans x 100 to 400 and y 200 to 220, so its middle is at y 210; the expected numbers below
// follow from that.
const QRectF line{100, 200, 300, 20};

TEST(GuideRulerShapes, TheBandIsOneLineHeightCentredOnTheLine) {
    EXPECT_FALSE(GuideRuler::band(std::nullopt, 24));
    const auto band = GuideRuler::band(GuideLine{line, 0}, 24);
    ASSERT_TRUE(band);
    // Half of 24 above the middle: 210 - 12 = 198.
    EXPECT_EQ(band->top(), 198);
    EXPECT_EQ(band->height(), 24);
}

TEST(GuideRulerShapes, TheMarkerIsNoTallerThanTheLineHeightAndOverhangsBothSides) {
    struct Case {
        double lineHeight;
        QRectF expected;
    };
    const Case cases[] = {
        {24, {82, 200, 336, 20}}, // a taller band is inset to the line
        {16, {82, 202, 336, 16}}, // a line height under the line's own: the line height
    };
    for (const Case& c : cases) {
        const QRectF band = *GuideRuler::band(GuideLine{line, 0}, c.lineHeight);
        // The overhang is 18 on each side: 100 - 18 = 82 and 300 + 36 = 336. The height is the
        // smaller of the line's 20 and the line height, so 24 gives 20 and 16 gives 16, centred on
        // 210.
        EXPECT_EQ(GuideRuler::marker(band, line, c.lineHeight), c.expected) << c.lineHeight;
    }
}

TEST(GuideRulerShapes, ThePacerRunsUnderTheLineWithAShortTail) {
    struct Case {
        QRectF line;
        double head;
        double left;
        double length;
    };
    // The head is an x position on the page, not a distance along the line. It is held between the
    // line's ends, and the tail reaches back 96 at most without passing the line's left end. A
    // head of 300 gives 204 to 300; a head of 9000 is held at 400 and gives 304 to 400.
    const Case cases[] = {
        {line, 0, 100, 0},      // the initial head, left of the line
        {line, 150, 100, 50},   // a tail as long as the way come
        {line, 300, 204, 96},   // at most 96 long
        {line, 9000, 304, 96},  // held at the line's end
        {{10, 0, 60, 20}, 9000, 10, 60}, // a line shorter than 96
    };
    for (const Case& c : cases) {
        const QRectF pacer = GuideRuler::pacer(c.head, c.line);
        EXPECT_EQ(pacer.left(), c.left) << c.head;
        EXPECT_EQ(pacer.width(), c.length) << c.head;
        EXPECT_EQ(pacer.top(), c.line.bottom() + 1);
        EXPECT_EQ(pacer.height(), 2);
    }
}

TEST(GuideRulerShapes, TheBandIsClearInItsMiddleAndFadesOverOneFeather) {
    // The feather is 19.2 and the span 24 + 38.4 = 62.4, so the clear part runs from about 0.31 to
    // 0.69 of the span.
    const double feather = 0.8 * 24;
    const double span = 24 + 2 * feather;
    const auto stops = GuideRuler::focusStops(feather, span);
    // Seven stops rise over the upper feather and seven fall over the lower one; stops 6 and 7
    // bound the clear middle, and stop 3 is the midpoint of the rise.
    ASSERT_EQ(stops.size(), 14u);
    EXPECT_EQ(stops.front(), std::make_pair(0.0, 0.0));
    EXPECT_DOUBLE_EQ(stops[6].first, feather / span);
    EXPECT_DOUBLE_EQ(stops[6].second, 1.0);
    EXPECT_DOUBLE_EQ(stops[7].first, 1 - feather / span);
    EXPECT_DOUBLE_EQ(stops[3].second, 0.5) << "smooth: half way at half the feather";
    EXPECT_DOUBLE_EQ(stops.back().first, 1.0);
    for (std::size_t i = 1; i < stops.size(); ++i)
        EXPECT_GE(stops[i].first, stops[i - 1].first);
}

class GuideRulerTest : public CanvasTest {
protected:
    Document doc = sectionedDocument();
};

TEST_F(GuideRulerTest, OnThePageTheGuidedLineStaysInkAndTheRestFades) {
    AppearanceState::shared().setReduceMotion(true); // no fades to wait for
    auto session = openOnPage(doc, 0);
    SectionPage page(session.get());
    page.resize(900, 640);
    const QImage plain = render(page);
    GuideState& guide = session->guide();
    guide.setPace(GuideState::Pace::steps);
    // Three steps from the first line bring the guide to the row with index 3.
    for (int i = 0; i < 3; ++i)
        guide.nextLine();
    const QImage guided = render(page);

    const QPoint column = page.reader()->mapTo(&page, QPoint(int(SectionCanvas::gutter), 0));
    const double offset = page.reader()->page()->offset();
    // Line rectangles are in page coordinates. Adding the text column's origin and taking off the
    // scroll offset gives widget coordinates, which match the rendered image.
    const auto rowOf = [&](int index) {
        const QRectF rect = guide.lineRects()[std::size_t(index)];
        return rect.translated(column.x(), column.y() - offset).toRect();
    };
    const QColor ink = Palette::color(Palette::pageText);
    const int inkOnGuided = near(guided, rowOf(3), ink, 60);
    EXPECT_GT(inkOnGuided, 20);
    // The marker's faint plate shifts a few edge pixels either way.
    EXPECT_NEAR(inkOnGuided, near(plain, rowOf(3), ink, 60), inkOnGuided / 10) << "the guided line at full strength";
    EXPECT_GT(near(plain, rowOf(8), ink, 60), 20);
    EXPECT_EQ(near(guided, rowOf(8), ink, 60), 0) << "a line away fades";

    const QRect marker = GuideRuler::marker(*GuideRuler::band(GuideLine{rowOf(3), 0}, guide.lineRects()[3].height()),
                                            rowOf(3), guide.lineRects()[3].height())
                             .toRect();
    // The strip is three pixels wide and starts two left of the marker, so the edge is found even
    // if rounding moves it by a pixel.
    EXPECT_GT(near(guided, QRect(marker.left() - 2, marker.top(), 3, marker.height()), Palette::color(Palette::point), 30), 4)
        << "the marker's red edge";
    EXPECT_TRUE(page.ruler()->showsMarker());
    EXPECT_FALSE(page.ruler()->showsPacer());

    guide.setPace(std::nullopt);
    EXPECT_EQ(render(page), plain) << "off, the page is unchanged";
}

TEST_F(GuideRulerTest, TimedPlayShowsThePacerInPlaceOfTheMarker) {
    auto session = openOnPage(doc, 0);
    SectionPage page(session.get());
    page.resize(900, 640);
    GuideState& guide = session->guide();
    guide.setPace(GuideState::Pace::timed);
    time->advance(0); // the loop's first step starts the pacer
    EXPECT_TRUE(page.ruler()->showsPacer());
    EXPECT_FALSE(page.ruler()->showsMarker());
    const double start = page.ruler()->head();
    // A loaded machine may run the pacer's timer late: wait for the move, not a fixed time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.ruler()->head() > start; }, 5000))
        << "the head travels along the line";

    AppearanceState::shared().setReduceMotion(true);
    EXPECT_FALSE(page.ruler()->showsPacer());
    EXPECT_TRUE(page.ruler()->showsMarker()) << "with reduced motion the marker stays";

    guide.setPace(GuideState::Pace::steps);
    EXPECT_FALSE(page.ruler()->showsPacer());
}

TEST_F(GuideRulerTest, AnIdeasDotHidesWhileTheGuideRestsOnItsLine) {
    auto session = openOnPage(ideasDocument(), 1);
    SectionPage page(session.get());
    page.resize(900, 640);
    render(page); // installs the section
    SectionUnderlay* underlay = page.reader()->canvas()->underlay();
    ASSERT_TRUE(underlay);
    ASSERT_EQ(underlay->dots().size(), 1u);
    EXPECT_FALSE(underlay->dots().front().covered);
    GuideState& guide = session->guide();
    guide.setPace(GuideState::Pace::steps);
    const QRectF ideaLine = *page.reader()->page()->firstLineRect(underlay->dots().front().sentence);
    // Steps down to the first line that is not above the idea's; the check after the loop proves
    // it is that very line and not one below it.
    while (guide.lineRect()->y() < ideaLine.y())
        guide.nextLine();
    ASSERT_EQ(guide.lineRect()->y(), ideaLine.y());
    EXPECT_TRUE(underlay->dots().front().covered);
    guide.nextLine();
    EXPECT_FALSE(underlay->dots().front().covered);
    guide.previousLine();
    ASSERT_TRUE(underlay->dots().front().covered);
    guide.setPace(std::nullopt);
    EXPECT_FALSE(underlay->dots().front().covered) << "an off guide covers nothing";
}

} // namespace
} // namespace lumera::testing
