#include "../../reader/ReaderTestSupport.h"
#include "PaintRects.h"
#include "setup/welcome/HelloFigure.h"
#include "style/Palette.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace lumera {
namespace {

// One frame of the figure at a scale, on a blank ground.
QImage figureFrame(int scene, int previous, double t, bool reduceMotion, double width = HelloFigure::designWidth) {
    QImage image(int(width), int(std::ceil(width * HelloFigure::designHeight / HelloFigure::designWidth)),
                 QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    HelloFigure::draw(painter, width, scene, previous, t, reduceMotion);
    return image;
}

// How much of a small square about a point is the packets' orange-red.
int packetPixels(const QImage& image, QPointF at) {
    const QColor packet = Palette::color(Palette::point);
    int found = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QColor c = image.pixelColor(int(at.x()) + dx, int(at.y()) + dy);
            if (std::abs(c.red() - packet.red()) + std::abs(c.green() - packet.green()) +
                    std::abs(c.blue() - packet.blue()) < 60)
                ++found;
        }
    return found;
}

TEST(HelloFigure, PacketsTravelOnTheirCurveAndNeverShowUnderReduceMotion) {
    struct Case {
        int scene;
        double t;
        bool reduceMotion;
        QPointF at;
        bool packet;
    };
    const Case cases[] = {
        // Halfway along the query's time the packet is halfway along its way.
        {0, 0.12 + 0.31, false, {138, 109}, true},
        {0, 0.05, false, {100, 148}, false},  // not yet left
        {0, 3.4, false, {176, 70}, false},    // arrived: the last frame holds no packet
        {0, 0.43, true, {138, 109}, false},   // reduce motion: never a packet
        {4, 0.16 + 0.36, false, {210, 175}, true}, // any other scene plays the page fetch
    };
    for (const Case& c : cases)
        EXPECT_EQ(packetPixels(figureFrame(c.scene, c.scene, c.t, c.reduceMotion), c.at) > 12, c.packet)
            << c.scene << " at " << c.t;
    // Drawn at a smaller width, everything scales with it.
    EXPECT_GT(packetPixels(figureFrame(0, 0, 0.43, false, 320), QPointF(138, 109) * (320.0 / 420)), 12);
}

// Once the nodes have faded in, each frame differs from the one before only within the
// scene's motion area, which is all that the figure draws again.
TEST(HelloFigure, FramesChangeOnlyWithinTheSceneMotionArea) {
    for (const double width : {double(HelloFigure::designWidth), 320.0})
        for (int scene = 0; scene < 4; ++scene) {
            const QRectF design = HelloFigure::motionArea(scene);
            const double scale = width / HelloFigure::designWidth;
            const QRect area = QRectF(design.topLeft() * scale, design.size() * scale).toAlignedRect();
            QImage last = figureFrame(scene, (scene + 3) % 4, 0.37, false, width);
            int changed = 0;
            for (double t = 0.37 + 1 / 60.0; t <= HelloFigure::motionEnds(scene) + 0.05; t += 1 / 60.0) {
                const QImage now = figureFrame(scene, (scene + 3) % 4, t, false, width);
                for (int y = 0; y < now.height(); ++y)
                    for (int x = 0; x < now.width(); ++x) {
                        if (now.pixel(x, y) == last.pixel(x, y)) continue;
                        ++changed;
                        ASSERT_TRUE(area.contains(x, y))
                            << "scene " << scene << " at " << width << ": " << x << "," << y << " at " << t << " s";
                    }
                last = now;
            }
            EXPECT_GT(changed, 0) << scene;
        }

    // A playing figure draws its frames there alone.
    testing::PaintRects paints;
    auto clock = std::make_shared<testing::FakeReaderClock>();
    HelloFigure figure(false, clock, 320);
    figure.show();
    figure.play(2, 0);
    clock->advance(0.4);
    QTest::qWait(50);
    figure.installEventFilter(&paints);
    for (int frame = 0; frame < 30; ++frame) {
        clock->advance(1 / 60.0);
        QTest::qWait(17);
    }
    ASSERT_TRUE(figure.isMoving());
    ASSERT_FALSE(paints.rects.empty());
    const QRectF design = HelloFigure::motionArea(2);
    const QRect area = QRectF(design.topLeft() * 320 / 420, design.size() * 320 / 420).toAlignedRect();
    for (const QRect& drawn : paints.rects) EXPECT_TRUE(area.adjusted(-1, -1, 1, 1).contains(drawn));
}

TEST(HelloFigure, NodesFadeOnlyBetweenTheLookupAndTheRest) {
    EXPECT_EQ(HelloFigure::nodeOpacities(0), std::pair(1.0, 0.28));
    for (int scene : {1, 2, 3, -1, 7}) EXPECT_EQ(HelloFigure::nodeOpacities(scene), std::pair(0.28, 1.0));
    // The resolver's box a third of the way through the cross-fade is between its strengths.
    const auto resolverInk = [](const QImage& image) { return QColor(image.pixel(176, 43)).lightness(); };
    const int lit = resolverInk(figureFrame(0, 0, 3.4, false));
    const int dim = resolverInk(figureFrame(1, 1, 3.4, false));
    const int midway = resolverInk(figureFrame(1, 0, 0.16, false));
    EXPECT_LT(lit, dim);
    EXPECT_GT(midway, lit);
    EXPECT_LT(midway, dim);
    EXPECT_EQ(resolverInk(figureFrame(2, 1, 0.16, false)), dim) << "no fade between scenes after the lookup";
}

TEST(HelloFigure, APlaySettlesAfterItsTimeAndAReplayOrHidingStopsWhatRuns) {
    auto clock = std::make_shared<testing::FakeReaderClock>();
    HelloFigure figure(false, clock, 320);
    EXPECT_EQ(figure.size(), QSize(320, 206));
    EXPECT_EQ(figure.accessibleName(), "Figure for this sentence");
    figure.play(0, 0);
    EXPECT_FALSE(figure.isTicking()) << "nothing runs before it is shown";
    figure.show();
    EXPECT_TRUE(figure.isTicking());
    clock->advance(3.3);
    EXPECT_FALSE(figure.isSettled());
    clock->advance(0.11);
    EXPECT_TRUE(figure.isSettled());
    EXPECT_FALSE(figure.isTicking());
    // The same scene again plays nothing; a replay plays it from the start.
    figure.play(0, 0);
    EXPECT_FALSE(figure.isTicking());
    figure.play(0, 1);
    EXPECT_TRUE(figure.isTicking());
    EXPECT_FALSE(figure.isSettled());
    figure.hide();
    EXPECT_FALSE(figure.isTicking());
    EXPECT_EQ(clock->pending(), 0u);

    HelloFigure still(true, clock, 420);
    still.show();
    still.play(2, 0);
    // Under reduce motion the play only waits to settle; it draws its last frame throughout.
    clock->advance(3.41);
    EXPECT_TRUE(still.isSettled());
    EXPECT_FALSE(still.isTicking());
    int clicks = 0;
    QObject::connect(&still, &HelloFigure::clicked, [&] { ++clicks; });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&still, &press);
    EXPECT_EQ(clicks, 1);
}

// Frames stop once a scene's last element is at rest: what is drawn from then on is the
// settled frame, and the play still settles at its time.
TEST(HelloFigure, FramesStopWhenTheSceneComesToRest) {
    for (int scene = 0; scene < 4; ++scene) {
        const double end = HelloFigure::motionEnds(scene);
        EXPECT_LE(end, HelloFigure::playSeconds) << scene;
        EXPECT_EQ(figureFrame(scene, 0, end + 0.02, false), figureFrame(scene, 0, HelloFigure::playSeconds, false))
            << "scene " << scene << " still moves after its end";
        EXPECT_NE(figureFrame(scene, 0, end - 0.05, false), figureFrame(scene, 0, HelloFigure::playSeconds, false))
            << "scene " << scene << " is at rest before its end";
    }
    auto clock = std::make_shared<testing::FakeReaderClock>();
    HelloFigure figure(false, clock, 320);
    figure.show();
    figure.play(1, 0);
    clock->advance(HelloFigure::motionEnds(1) - 0.1);
    EXPECT_TRUE(figure.isMoving());
    clock->advance(0.2);
    EXPECT_FALSE(figure.isMoving());
    EXPECT_FALSE(figure.isSettled());
    clock->advance(HelloFigure::playSeconds);
    EXPECT_TRUE(figure.isSettled());
    EXPECT_FALSE(figure.isTicking());
}

} // namespace
} // namespace lumera
