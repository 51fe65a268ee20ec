#include "style/Appearance.h"
#include "style/ComposedEffect.h"
#include "style/OpacityTransition.h"
#include "style/Settle.h"
#include "style/WidgetEffect.h"
#include "PaintRects.h"
#include "PictureDifference.h"
#include "PooledThreads.h"

#include <QCoreApplication>
#include <QGraphicsEffect>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace lumera {
namespace {

using testing::largestDifference;

// A small picture drawn smoothly over `size` pixels, as an effect draws its blur.
QImage stretched(const QPixmap& small, QSize size) {
    QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRectF(drawn.rect()), small, QRectF(small.rect()));
    return drawn;
}

// A black square on a white ground, the square the widget whose effect is asked for.
struct Ground {
    QWidget ground;
    QWidget* square = new QWidget(&ground);

    Ground() {
        ground.setAutoFillBackground(true);
        QPalette white = ground.palette();
        white.setColor(QPalette::Window, Qt::white);
        ground.setPalette(white);
        ground.resize(120, 120);
        square->setAutoFillBackground(true);
        QPalette black = square->palette();
        black.setColor(QPalette::Window, Qt::black);
        square->setPalette(black);
        square->setGeometry(30, 30, 60, 60);
    }
    WidgetEffect& effect() { return WidgetEffect::of(square); }
    // How much of the square shows at its middle: 0 none, 1 all of it.
    double shown() {
        QCoreApplication::processEvents();
        return 1 - ground.grab().toImage().pixelColor(60, 60).lightnessF();
    }
    // Whatever effect the square has is its owner's.
    bool owned() const {
        const QGraphicsEffect* on = square->graphicsEffect();
        return !on || on->parent() == WidgetEffect::find(square);
    }
};

// The ground made wide enough for a widget of its own well away from the square, to tell
// what is drawn again near the square from the whole ground drawn again.
struct WideGround : Ground {
    QWidget* far = new QWidget(&ground);
    WideGround() {
        ground.resize(240, 240);
        far->setGeometry(180, 180, 40, 40);
    }
};

// A lasting opacity, a fade of the widget's own and a settling entrance, asked for in every
// order: they multiply into the one effect, which its owner alone ever sets, and once all is
// at rest the widget keeps no effect.
TEST(WidgetEffect, AFadeASettleAndALayerShareTheOneEffectInAnyOrder) {
    for (const bool still : {true, false}) {
        AppearanceState::shared().setReduceMotion(still);
        std::array<int, 3> order{0, 1, 2};
        do {
            SCOPED_TRACE(::testing::Message() << (still ? "still " : "moving ") << order[0]
                                            << order[1] << order[2]);
            Ground g;
            g.ground.show();
            const std::array<std::function<void()>, 3> asks{
                [&] { g.effect().setOpacity("dim", 0.5); },
                [&] { g.effect().fadeIn(Motion::quick); },
                [&] { Settle::apply(g.square, 1); },
            };
            bool dimmed = false;
            for (const int ask : order) {
                asks[std::size_t(ask)]();
                dimmed = dimmed || ask == 0;
                EXPECT_TRUE(g.owned());
                if (dimmed) {
                    EXPECT_LE(g.effect().opacity(), 0.5) << "the layer holds whatever else runs";
                }
            }
            QTRY_VERIFY_WITH_TIMEOUT(g.effect().opacity() == 0.5, 3000);
            EXPECT_TRUE(g.owned());
            EXPECT_NEAR(g.shown(), 0.5, 0.02);
            EXPECT_EQ(g.effect().look().blur, 0) << "settled, it is sharp";
            g.effect().setOpacity("dim", 1);
            EXPECT_NEAR(g.shown(), 1, 0.01) << "at rest it draws as itself at once";
            QTRY_VERIFY_WITH_TIMEOUT(!g.square->graphicsEffect(), 3000);
        } while (std::next_permutation(order.begin(), order.end()));
    }
    AppearanceState::shared().setReduceMotion(false);
}

// What shows of the square for the parts asked of it: layers multiply with the entrance's
// presence and the soft look's opacity.
TEST(WidgetEffect, ThePartsMultiplyInWhatIsDrawn) {
    struct Case {
        const char* name;
        std::function<void(WidgetEffect&)> ask;
        double shown;
    };
    const Case cases[] = {
        {"nothing", [](WidgetEffect&) {}, 1},
        {"one layer", [](WidgetEffect& e) { e.setOpacity("a", 0.5); }, 0.5},
        {"two layers",
         [](WidgetEffect& e) {
             e.setOpacity("a", 0.5);
             e.setOpacity("b", 0.5);
         },
         0.25},
        {"a layer put back", [](WidgetEffect& e) {
             e.setOpacity("a", 0.5);
             e.setOpacity("a", 1);
         }, 1},
        {"half entered, blurred and risen, under a layer",
         [](WidgetEffect& e) {
             e.setEntrance({6, 4});
             e.setPresence(0.5);
             e.setOpacity("a", 0.5);
         },
         0.25},
        {"a soft look", [](WidgetEffect& e) { e.setSoftLook(2, 0.5); }, 0.5},
        {"gone", [](WidgetEffect& e) { e.setPresence(0); }, 0},
    };
    AppearanceState::shared().setReduceMotion(false);
    for (const Case& c : cases) {
        Ground g;
        g.ground.show();
        c.ask(g.effect());
        EXPECT_NEAR(g.shown(), c.shown, 0.02) << c.name;
        EXPECT_TRUE(g.owned()) << c.name;
    }
}

// The blur an effect draws stretched from its small size shows what the softened picture of
// the full size does, at the radii and pixel ratios the entrances use, transparent edges too.
TEST(WidgetEffect, ABlurDrawnFromItsSmallSizeShowsTheSoftenedPicture) {
    for (const qreal ratio : {1.0, 2.0}) {
        for (const double radius : {1.0, 3.0, 6.0, 12.0}) {
            QPixmap picture(QSize(301, 173) * ratio);
            picture.setDevicePixelRatio(ratio);
            picture.fill(Qt::transparent);
            {
                QPainter painter(&picture);
                // Lines of dark "text" on a lighter page inside a clear border.
                painter.fillRect(QRectF(12, 10, 277, 153), QColor(250, 246, 238));
                for (int line = 0; line < 12; ++line)
                    painter.fillRect(QRectF(24, 18 + 12 * line, 200 + (line * 37) % 53, 5), QColor(40, 36, 30));
            }
            const QImage softened = ComposedEffect::softened(picture, radius * ratio).toImage();
            const QPixmap small = ComposedEffect::shrunkToBlur(picture, radius * ratio);
            ASSERT_LT(small.width(), picture.width());
            EXPECT_LE(largestDifference(stretched(small, picture.size()), softened), 3)
                << "ratio " << ratio << ", radius " << radius;

            // Bordered at the small size, its picture's place holds the same small blur, and the
            // border around is clear for the blur to spread into as it is stretched.
            const int border = int(std::ceil(2 * radius * ratio));
            const QPixmap bordered = ComposedEffect::shrunkWithBorder(picture, radius * ratio, border);
            const QRect place = ComposedEffect::placeInBorder(picture.size(), radius * ratio, border);
            ASSERT_EQ(bordered.size(), place.size() + QSize(2 * place.x(), 2 * place.y()));
            EXPECT_GE(place.x(), 1);
            EXPECT_EQ(largestDifference(bordered.copy(place).toImage(), small.toImage()), 0)
                << "ratio " << ratio << ", radius " << radius;
            EXPECT_EQ(qAlpha(bordered.toImage().pixel(0, 0)), 0);
        }
    }
}

// A tall widget fading in under a soft look is drawn by the painting thread alone: its
// picture, faded, is a fill Qt's raster engine would share out to its pool's threads at each
// step of the fade, waking them for a fraction of a millisecond's drawing.
TEST(WidgetEffect, ATallWidgetFadingInWakesNoThreadOfThePool) {
    for (const double blur : {0.0, 2.0}) {
        Ground g;
        g.ground.resize(120, 240);
        g.square->setGeometry(30, 30, 60, 180);
        g.ground.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g.ground));
        g.effect().setSoftLook(blur, 0.3);
        QTest::qWait(30);
        const int others = testing::emptyThePool();
        g.effect().setSoftLook(blur, 0.5);
        EXPECT_NEAR(g.shown(), 0.5, 0.03) << "blur " << blur;
        QTest::qWait(30);
        EXPECT_EQ(testing::pooledThreads(), others) << "blur " << blur;
    }
}

// A soft look that sharpens and rises step by step keeps the reach it began with until it
// ends: each step draws again only within that reach, not the widget's whole parent, and
// once it is at rest the screen shows the widget plainly, no spread of the blur left behind.
TEST(WidgetEffect, ASoftLookComingInDrawsAgainOnlyWithinItsReach) {
    struct Case {
        const char* name;
        double drop;
    };
    for (const Case& c : {Case{"sharpening", 0}, Case{"sharpening as it rises", 8}}) {
        WideGround g;
        QWidget* far = g.far;
        g.ground.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g.ground));
        g.effect().setSoftLook(6, 0.2, c.drop);
        QTest::qWait(30);
        testing::PaintRects ground, beside;
        g.ground.installEventFilter(&ground);
        far->installEventFilter(&beside);
        for (int step = 1; step <= 7; ++step) {
            const double left = 1 - step / 8.0;
            g.effect().setSoftLook(6 * left, 1 - 0.8 * left, c.drop * left);
            QTest::qWait(5);
        }
        QTest::qWait(30);
        EXPECT_TRUE(beside.rects.empty()) << c.name << ": a widget away from the look is not drawn again";
        ASSERT_FALSE(ground.rects.empty()) << c.name;
        // The square, its blur spread 12 points about it and its drop below.
        EXPECT_TRUE(ground.region().contains(QPoint(22, 60))) << c.name << ": the spread is drawn again";
        EXPECT_FALSE(ground.region().intersects(QRect(120, 120, 120, 120))) << c.name;

        g.effect().setSoftLook(0, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!g.square->graphicsEffect(), 3000);
        QTest::qWait(30);
        const QImage screen = g.ground.screen()->grabWindow(g.ground.winId()).toImage();
        const QImage plain = g.ground.grab().toImage();
        EXPECT_EQ(largestDifference(screen, plain), 0) << c.name << ": the screen at rest is the plain drawing";
    }
}

// A widget that paints a small square at its top left and leaves the rest of it clear, as
// a pane leaves the room between its lines.
struct CornerSquare : QWidget {
    using QWidget::QWidget;
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(4, 4, 16, 16), Qt::black); }
};

// A soft look, pictured as it begins, draws again at each later step only where its picture
// holds paint, with the blur's spread and the drop about it: the clear rest of the widget is
// left as it stands, and each step on the screen is the step drawn afresh.
TEST(WidgetEffect, ASoftLookDrawsAgainOnlyWhereItsPictureHoldsPaint) {
    struct Case {
        const char* name;
        double blur, drop;
    };
    for (const Case& c : {Case{"fading", 0, 0}, Case{"sharpening", 4, 0}, Case{"sharpening as it rises", 6, 12}}) {
        // The white ground alone, with room for the pane.
        Ground g;
        QWidget& ground = g.ground;
        g.square->hide();
        ground.resize(240, 240);
        auto* pane = new CornerSquare(&ground);
        pane->setGeometry(20, 20, 200, 200);
        ground.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ground));
        WidgetEffect::of(pane).setSoftLook(c.blur, 0.2, c.drop);
        QTest::qWait(30);
        testing::PaintRects painted;
        ground.installEventFilter(&painted);
        for (int step = 1; step <= 7; ++step) {
            const double left = 1 - step / 8.0;
            WidgetEffect::of(pane).setSoftLook(c.blur * left, 1 - 0.8 * left, c.drop * left);
            QTest::qWait(5);
            QCoreApplication::processEvents();
            ground.removeEventFilter(&painted);
            const QImage screen = ground.screen()->grabWindow(ground.winId()).toImage();
            EXPECT_EQ(largestDifference(screen, ground.grab().toImage()), 0)
                << c.name << ": step " << step << " on the screen is the step drawn afresh";
            ground.installEventFilter(&painted);
        }
        ground.removeEventFilter(&painted);
        ASSERT_FALSE(painted.rects.empty()) << c.name;
        EXPECT_TRUE(painted.region().contains(QPoint(32, 32))) << c.name << ": the square is drawn again";
        EXPECT_FALSE(painted.region().intersects(QRect(120, 120, 100, 100)))
            << c.name << ": the clear room of the widget is drawn again";
    }
}

// An entrance blurred or moved, coming in or going out step by step, keeps room from its first
// step to its last for the farthest it reaches: each step draws again only within that room, not
// the widget's whole parent (a strip rising in drew the whole column under it at every frame),
// and what the screen shows at each step is the drawing made afresh.
TEST(WidgetEffect, AnEntranceComingOrGoingDrawsAgainOnlyWithinItsReach) {
    struct Case {
        const char* name;
        WidgetEffect::Entrance look;
        double from, to;
    };
    const Case cases[] = {
        {"sharpening in", {6, 0}, 0, 1},
        {"rising in", {0, 8}, 0, 1},
        {"sharpening as it rises in", {6, 8}, 0, 1},
        {"sinking out", {0, 8}, 1, 0},
        {"blurring out as it sinks", {6, 8}, 1, 0},
    };
    AppearanceState::shared().setReduceMotion(false);
    for (const Case& c : cases) {
        WideGround g;
        QWidget* far = g.far;
        g.ground.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g.ground));
        g.effect().setEntrance(c.look);
        // The first step puts the effect on, which draws the parent once.
        const auto at = [&](int step) { return c.from + (c.to - c.from) * step / 8.0; };
        g.effect().setPresence(at(1));
        QTest::qWait(30);
        testing::PaintRects ground, beside;
        g.ground.installEventFilter(&ground);
        far->installEventFilter(&beside);
        for (int step = 2; step <= 7; ++step) {
            g.effect().setPresence(at(step));
            QTest::qWait(5);
            QCoreApplication::processEvents();
            // Drawn afresh apart from the paints the step itself asked for.
            g.ground.removeEventFilter(&ground);
            far->removeEventFilter(&beside);
            const QImage screen = g.ground.screen()->grabWindow(g.ground.winId()).toImage();
            EXPECT_EQ(largestDifference(screen, g.ground.grab().toImage()), 0)
                << c.name << ": step " << step << " on the screen is the step drawn afresh";
            g.ground.installEventFilter(&ground);
            far->installEventFilter(&beside);
        }
        QTest::qWait(30);
        g.ground.removeEventFilter(&ground);
        EXPECT_TRUE(beside.rects.empty()) << c.name << ": a widget away from the entrance is not drawn again";
        ASSERT_FALSE(ground.rects.empty()) << c.name;
        EXPECT_FALSE(ground.region().intersects(QRect(120, 120, 120, 120))) << c.name;

        g.effect().setPresence(1);
        QTRY_VERIFY_WITH_TIMEOUT(!g.square->graphicsEffect(), 3000);
        QTest::qWait(30);
        const QImage screen = g.ground.screen()->grabWindow(g.ground.winId()).toImage();
        EXPECT_EQ(largestDifference(screen, g.ground.grab().toImage()), 0)
            << c.name << ": the screen at rest is the plain drawing";
    }
}

// A fade in started while the widget fades out wins: the widget stays, whole, and its
// effect goes.
TEST(WidgetEffect, AFadeInOvertakesAFadeOutUnderWay) {
    AppearanceState::shared().setReduceMotion(false);
    Ground g;
    g.ground.show();
    bool gone = false;
    g.effect().fadeOut(Motion::quick, [&] { gone = true; });
    QTest::qWait(Motion::quick.milliseconds() / 3);
    EXPECT_LT(g.effect().opacity(), 1);
    g.effect().fadeIn(Motion::quick);
    QTRY_VERIFY_WITH_TIMEOUT(!g.square->graphicsEffect(), 3000);
    QTest::qWait(Motion::quick.milliseconds());
    EXPECT_FALSE(gone);
    EXPECT_EQ(g.effect().opacity(), 1);
}

// An entrance waiting on its delay that is overtaken never starts later.
TEST(WidgetEffect, AnEntranceOvertakenOnItsDelayNeverPlays) {
    AppearanceState::shared().setReduceMotion(false);
    Ground g;
    g.ground.show();
    Settle::apply(g.square, 4);
    EXPECT_EQ(g.effect().presence(), 0);
    g.effect().setPresence(1);
    QTest::qWait(int(Settle::startAfter(4, 0) * 1000) + 100);
    EXPECT_EQ(g.effect().presence(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!g.square->graphicsEffect(), 3000);
}

// A widget that leaves by fading is deleted at the end, and at once under reduced motion.
TEST(WidgetEffect, AViewFadedOutIsDeletedAfter) {
    for (const bool still : {true, false}) {
        AppearanceState::shared().setReduceMotion(still);
        Ground g;
        g.ground.show();
        QPointer<QWidget> leaving = g.square;
        OpacityTransition::out(leaving);
        EXPECT_EQ(still, leaving.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(leaving.isNull(), 3000);
    }
    AppearanceState::shared().setReduceMotion(false);
}

} // namespace
} // namespace lumera
