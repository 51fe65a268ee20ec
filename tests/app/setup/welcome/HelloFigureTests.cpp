#include "../../reader/ReaderTestSupport.h"
#include "../../style/PaintRects.h"
#include "../../style/PictureDifference.h"
#include "../../style/PooledThreads.h"
#include "setup/welcome/HelloFigure.h"
#include "style/Palette.h"

#include <QAnimationDriver>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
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

// What a figure at `width` playing `scene` draws again over `frames` frames from `from`
// seconds into its play, while it still moves; after a whole play of `previous` if given.
std::vector<QRect> paintedFrames(double width, int scene, double from, int frames, int previous = -1) {
    testing::PaintRects paints;
    auto clock = std::make_shared<testing::FakeReaderClock>();
    HelloFigure figure(false, clock, width);
    figure.show();
    if (previous >= 0) {
        figure.play(previous, 0);
        clock->advance(HelloFigure::playSeconds);
    }
    figure.play(scene, 0);
    clock->advance(from);
    QTest::qWait(50);
    figure.installEventFilter(&paints);
    for (int frame = 0; frame < frames; ++frame) {
        clock->advance(1 / 60.0);
        QTest::qWait(17);
    }
    EXPECT_TRUE(figure.isMoving());
    figure.removeEventFilter(&paints);
    return paints.rects;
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
    const std::vector<QRect> painted = paintedFrames(320, 2, 0.4, 30);
    ASSERT_FALSE(painted.empty());
    const QRectF design = HelloFigure::motionArea(2);
    const QRect area = QRectF(design.topLeft() * 320 / 420, design.size() * 320 / 420).toAlignedRect();
    for (const QRect& drawn : painted) EXPECT_TRUE(area.adjusted(-1, -1, 1, 1).contains(drawn));
}

// A frame drawn again only where the scene moved since the frame before, over what stood
// there, as a window's backing store draws it: the parts left alone must already be right.
TEST(HelloFigure, FramesDrawnOnlyWhereTheyMovedMatchWholeFrames) {
    // Each scene once its nodes have faded from the scene before, and from the start where
    // the scene before left its nodes as they are.
    struct Case {
        int scene, previous;
        double from;
    };
    const Case cases[] = {{0, 3, 0.34}, {1, 0, 0.34}, {2, 1, 0.34}, {3, 2, 0.34},
                          {2, 1, 0.0},  {3, 2, 0.0},  {1, 1, 0.0}};
    for (const double width : {double(HelloFigure::designWidth), 320.0})
        for (const auto& [scene, previous, from] : cases) {
            const double scale = width / HelloFigure::designWidth;
            // Frames at 60 a second, and every fifth one skipped as on a busy machine.
            double last = from;
            QImage shown = figureFrame(scene, previous, last, false, width);
            for (int frame = 1; last <= HelloFigure::motionEnds(scene) + 0.05; ++frame) {
                const double t = last + (frame % 5 == 0 ? 3 : 1) / 60.0;
                QRegion region;
                std::vector<QRectF> exposed;
                for (const QRectF& area : HelloFigure::movedArea(scene, last, t)) {
                    const QRect pixels =
                        QRectF(area.topLeft() * scale, area.size() * scale).toAlignedRect().adjusted(-1, -1, 1, 1);
                    region += pixels;
                    exposed.push_back(QRectF(QPointF(pixels.topLeft()) / scale, QSizeF(pixels.size()) / scale));
                }
                {
                    QPainter painter(&shown);
                    painter.setClipRegion(region);
                    painter.fillRect(shown.rect(), Qt::white);
                    HelloFigure::draw(painter, width, scene, previous, t, false, exposed);
                }
                // A line drawn longer shades the pixels it had by a step or two here and there
                // until it is done; anything left out shows by far more.
                const QImage whole = figureFrame(scene, previous, t, false, width);
                ASSERT_LE(testing::largestDifference(whole, shown), 8)
                    << "scene " << scene << " at " << width << ", " << last << " to " << t << " s";
                if (t > HelloFigure::motionEnds(scene)) {
                    ASSERT_EQ(testing::largestDifference(whole, shown), 0) << "scene " << scene << " at rest";
                }
                last = t;
            }
        }
}

// Between two frames only the few things that move are drawn again: the SYN line growing
// and its packet, not the rows of the answers still to come.
TEST(HelloFigure, AFrameDrawsAgainOnlyWhatMovedSinceTheLast) {
    const auto covered = [](const std::vector<QRectF>& areas) {
        QRegion region;
        for (const QRectF& area : areas) region += area.toAlignedRect();
        double pixels = 0;
        for (const QRect& r : region) pixels += double(r.width()) * r.height();
        return std::pair(region.boundingRect(), pixels);
    };
    const QRectF motion = HelloFigure::motionArea(1);
    const auto [syn, synPixels] = covered(HelloFigure::movedArea(1, 0.40, 0.40 + 1 / 60.0));
    EXPECT_LT(syn.bottom(), 140) << "the SYN-ACK and ACK rows are not drawn yet";
    EXPECT_LT(synPixels, motion.width() * motion.height() / 8);
    EXPECT_TRUE(covered(HelloFigure::movedArea(1, 2.5, 3.0)).first.isEmpty()) << "at rest nothing moves";
    EXPECT_TRUE(covered(HelloFigure::movedArea(2, 0.0, 3.4)).first.intersects(QRect(197, 103, 26, 33)))
        << "the lock is drawn over the play";

    // A playing figure asks for no more than that.
    const std::vector<QRect> painted = paintedFrames(HelloFigure::designWidth, 1, 0.38, 6);
    ASSERT_FALSE(painted.empty());
    for (const QRect& drawn : painted) EXPECT_LT(drawn.bottom(), 142) << "drawn at " << drawn.y();
    // Nodes that stay as they were do not fade: the first frames too draw only what moves.
    const std::vector<QRect> first = paintedFrames(HelloFigure::designWidth, 2, 0.05, 6, 1);
    ASSERT_FALSE(first.empty());
    const QRectF keys = HelloFigure::motionArea(2);
    for (const QRect& drawn : first) EXPECT_TRUE(keys.contains(drawn)) << "drawn at " << drawn.y();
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

// The toolkit's animations stepped by hand, a frame at a time, while it is installed.
class SteppedAnimations : public QAnimationDriver {
public:
    SteppedAnimations() { install(); }
    ~SteppedAnimations() override { uninstall(); }
    void step() {
        at += 16;
        advance();
    }
    qint64 elapsed() const override { return at; }

private:
    qint64 at = 0;
};

// A moving figure draws its frames on the ticks that move the rest of the screen (the lines
// drawing in beside it, a pane fading), so that one paint of the window carries them all: a
// frame each tick, and none between ticks, however long the wait.
TEST(HelloFigure, FramesComeOnTheTicksOfTheScreensOtherMotion) {
    SteppedAnimations ticks;
    auto clock = std::make_shared<testing::FakeReaderClock>();
    HelloFigure figure(false, clock, 320);
    figure.show();
    figure.play(1, 0);
    clock->advance(0.4);
    QCoreApplication::processEvents();
    testing::PaintRects paints;
    figure.installEventFilter(&paints);
    for (int tick = 1; tick <= 6; ++tick) {
        clock->advance(1 / 60.0);
        ticks.step();
        QCoreApplication::processEvents();
        EXPECT_EQ(paints.rects.size(), size_t(tick)) << "tick " << tick;
    }
    clock->advance(0.05);
    QTest::qWait(60);
    EXPECT_EQ(paints.rects.size(), 6u) << "a frame came between the ticks";
    EXPECT_TRUE(figure.isMoving());
    figure.removeEventFilter(&paints);
}

// The figure's frames, its nodes crossing to the new scene's strength and its long slanting
// lines growing, are drawn by the painting thread alone: shapes this tall were fills Qt's
// raster engine shared out to its pool's threads, waking them at every frame of the tour.
TEST(HelloFigure, FramesWakeNoThreadOfThePool) {
    struct Case {
        const char* name;
        int scene, previous;
        double t;
    };
    const Case cases[] = {
        {"nodes crossing over", 1, 0, 0.12},
        {"the lookup's lines growing", 0, 3, 1.2},
        {"the fetched page drawn in", 3, 2, 2.2},
    };
    for (const Case& c : cases) {
        // Drawn as into the window's own pixels.
        QImage frame(int(HelloFigure::designWidth), int(HelloFigure::designHeight), QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::white);
        const int others = testing::emptyThePool();
        QPainter painter(&frame);
        HelloFigure::draw(painter, HelloFigure::designWidth, c.scene, c.previous, c.t, false);
        painter.end();
        EXPECT_EQ(testing::pooledThreads(), others) << c.name;
    }
}

} // namespace
} // namespace lumera
