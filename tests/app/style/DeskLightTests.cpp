#include "style/Appearance.h"
#include "style/DeskLight.h"
#include "style/SteadyFrames.h"
#include "PaintRects.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QTest>
#include <QSizeF>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>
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

TEST(DeskLight, DriftGoesOutOverALegAndBackOverTheNext) {
    EXPECT_EQ(DeskLight::driftAt(0), 0);
    EXPECT_NEAR(DeskLight::driftAt(32), 0.5, 1e-6);
    EXPECT_NEAR(DeskLight::driftAt(64), 1, 1e-6);
    EXPECT_NEAR(DeskLight::driftAt(96), 0.5, 1e-6);
    EXPECT_NEAR(DeskLight::driftAt(128), 0, 1e-6);
    // Back the way it came, and again on every later round.
    EXPECT_NEAR(DeskLight::driftAt(20), DeskLight::driftAt(108), 1e-9);
    EXPECT_NEAR(DeskLight::driftAt(20 + 3 * 128), DeskLight::driftAt(20), 1e-9);
    for (double t = 0; t < 64; t += 0.5)
        EXPECT_LT(DeskLight::driftAt(t), DeskLight::driftAt(t + 0.5)) << t;
}

// Nothing ticks while the light rests between steps: over a whole round out and back the
// drift wakes about once a step, never each frame, and every wake finds a step to paint.
TEST(DeskLight, DriftWakesOnlyWhenTheLightHasMovedAStep) {
    const double reach = DeskLight::driftReach(QSizeF(1440, 900));
    EXPECT_NEAR(reach, (0.014 + 0.012) * 1440, 1e-9);
    double now = 0, painted = 0;
    int wakes = 0;
    while (now < 128) {
        const double next = DeskLight::nextDriftStep(now, painted, reach);
        ASSERT_GT(next, now);
        now = next;
        ++wakes;
        if (now < 128) {
            EXPECT_GE(std::abs(DeskLight::driftAt(now) - painted) * reach,
                      DeskLight::driftStepPixels) << now;
            // A tenth of a second sooner it had not yet moved a step.
            EXPECT_LT(std::abs(DeskLight::driftAt(now - 0.1) - painted) * reach,
                      DeskLight::driftStepPixels) << now;
        }
        painted = DeskLight::driftAt(now);
    }
    const double steps = 2 * reach / DeskLight::driftStepPixels;
    EXPECT_LE(wakes, steps + 4);
    EXPECT_GE(wakes, steps / 2);
    // A view too small to show any step sleeps a whole leg at a time.
    EXPECT_NEAR(DeskLight::nextDriftStep(10, DeskLight::driftAt(10), 0), 10 + 64, 0.11);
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

// A fade between the lit and the dimmed desk shows each step between its two ends, and holds
// no composed desk while it runs: two of them, each the window's size, set the program's peak.
TEST(DeskLight, AFadeStepsBetweenItsEndsHoldingNoComposedDesk) {
    DeskLight desk;
    desk.resize(400, 300);
    const QRgb bright = desk.grab().toImage().pixel(10, 10);
    const int composed = desk.compositions();
    // Draws the desk every 15 ms until the fade reaches `end`, keeping the pixels between.
    std::vector<QRgb> between;
    const auto fadeTo = [&](double end) {
        QElapsedTimer waited;
        waited.start();
        while (desk.dimming() != end && waited.elapsed() < 5000) {
            QEventLoop pause;
            QTimer::singleShot(15, &pause, &QEventLoop::quit);
            pause.exec();
            const QRgb shown = desk.grab().toImage().pixel(10, 10);
            if (desk.dimming() > 0 && desk.dimming() < 1) {
                between.push_back(shown);
                EXPECT_EQ(desk.composedHeld(), 0);
            }
        }
    };
    desk.setDimmed(true);
    fadeTo(1);
    ASSERT_EQ(desk.dimming(), 1.0);
    const QRgb dimmed = desk.grab().toImage().pixel(10, 10);
    // Only the dimmed end was made to keep, however many steps were drawn.
    EXPECT_EQ(desk.compositions(), composed + 1);
    EXPECT_EQ(desk.composedHeld(), 1);
    ASSERT_FALSE(between.empty());
    const auto within = [](int value, int a, int b) {
        return value >= std::min(a, b) - 1 && value <= std::max(a, b) + 1;
    };
    // A fade, not a jump from one end to the other.
    EXPECT_TRUE(std::any_of(between.begin(), between.end(),
                            [&](QRgb step) { return step != bright && step != dimmed; }));
    for (const QRgb step : between) {
        EXPECT_TRUE(within(qRed(step), qRed(bright), qRed(dimmed))) << std::hex << step;
        EXPECT_TRUE(within(qGreen(step), qGreen(bright), qGreen(dimmed))) << std::hex << step;
        EXPECT_TRUE(within(qBlue(step), qBlue(bright), qBlue(dimmed))) << std::hex << step;
    }
    // Back to the lit desk: its end is made again, once, and looks as it did.
    desk.setDimmed(false);
    fadeTo(0);
    ASSERT_EQ(desk.dimming(), 0.0);
    EXPECT_EQ(desk.grab().toImage().pixel(10, 10), bright);
    EXPECT_EQ(desk.compositions(), composed + 2);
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

// The desk is drawn a part at a time, as a drift step draws only what shows: pieces drawn
// one after another make the same desk as one drawn whole.
TEST(DeskLight, ADeskDrawnInPartsIsTheDeskDrawnWhole) {
    DeskLight whole;
    whole.resize(400, 300);
    const QImage expected = whole.grab().toImage();
    DeskLight pieces;
    pieces.resize(400, 300);
    pieces.grab(QRect(30, 20, 90, 70));
    pieces.grab(QRect(100, 60, 200, 200));
    EXPECT_EQ(pieces.grab().toImage(), expected);
    EXPECT_EQ(pieces.compositions(), 1);
}

TEST(DeskLight, ARegionOfManyRectanglesIsDrawnInEachAndNowhereElse) {
    DeskLight desk;
    desk.resize(400, 300);
    const QImage whole = desk.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRegion region = QRegion(10, 10, 50, 40) + QRegion(200, 30, 120, 10) + QRegion(90, 150, 300, 100);
    QImage drawn(desk.size(), QImage::Format_ARGB32_Premultiplied);
    const QColor marker(1, 2, 3);
    drawn.fill(marker);
    // The region is drawn with its bounding rectangle's corner at the offset given.
    desk.render(&drawn, region.boundingRect().topLeft(), region, QWidget::DrawChildren);
    int inside = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            if (region.contains(QPoint(x, y))) {
                ++inside;
                ASSERT_EQ(drawn.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
            } else {
                ASSERT_EQ(drawn.pixelColor(x, y), marker) << x << "," << y;
            }
        }
    EXPECT_EQ(inside, 50 * 40 + 120 * 10 + 300 * 100);
}

// The desk covers all it is asked to paint: the window behind it draws nothing there, where
// it filled its background under every small update only for the desk to paint over it, and
// still draws where the desk does not lie.
TEST(DeskLight, TheWindowBehindTheDeskDrawsNothingWhereTheDeskLies) {
    QWidget top;
    top.resize(400, 300);
    auto* desk = new DeskLight(&top);
    desk->setGeometry(0, 0, 400, 260);
    auto* label = new QWidget(&top);
    label->setGeometry(50, 50, 100, 20);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    QTest::qWait(30);
    testing::PaintRects behind, onDesk;
    top.installEventFilter(&behind);
    desk->installEventFilter(&onDesk);
    label->update();
    top.update(QRect(0, 240, 400, 60));
    QTRY_VERIFY_WITH_TIMEOUT(!behind.rects.empty(), 3000);
    EXPECT_FALSE(behind.region().intersects(desk->geometry()));
    EXPECT_TRUE(behind.region().contains(QPoint(10, 280))) << "below the desk the window draws";
    EXPECT_TRUE(onDesk.region().contains(QRect(50, 50, 100, 20))) << "the desk draws under the label";
}

// A drift step repaints only where the light is seen: the desk less what opaque widgets
// above it cover. A widget hidden, faded by an effect, see-through or below the desk hides
// nothing; an opaque child is cut to its parents.
TEST(DeskLight, TheLightShowsWhereNoOpaqueWidgetAboveCoversIt) {
    const auto opaque = [](QWidget* parent, QRect at) {
        auto* widget = new QWidget(parent);
        widget->setAttribute(Qt::WA_OpaquePaintEvent);
        widget->setGeometry(at);
        return widget;
    };
    const auto clear = [](QWidget* parent, QRect at) {
        auto* widget = new QWidget(parent);
        widget->setGeometry(at);
        return widget;
    };
    const QRect page(100, 50, 200, 100);
    struct Case {
        const char* scene;
        std::function<void(QWidget&)> build;
        QRegion hidden;
    };
    const Case cases[] = {
        {"an opaque page", [&](QWidget& top) { opaque(&top, page); }, QRegion(page)},
        {"a see-through pane", [&](QWidget& top) { clear(&top, page); }, {}},
        {"an opaque page inside a see-through column, cut to the column",
         [&](QWidget& top) { opaque(clear(&top, QRect(50, 40, 100, 100)), QRect(20, 10, 200, 30)); },
         QRegion(70, 50, 80, 30)},
        {"a hidden page", [&](QWidget& top) { opaque(&top, page)->hide(); }, {}},
        {"a page fading in",
         [&](QWidget& top) { opaque(&top, page)->setGraphicsEffect(new QGraphicsOpacityEffect); }, {}},
        {"a page in a column fading in",
         [&](QWidget& top) {
             QWidget* column = clear(&top, QRect(0, 0, 400, 300));
             column->setGraphicsEffect(new QGraphicsOpacityEffect);
             opaque(column, page);
         },
         {}},
        {"a page with a see-through background",
         [&](QWidget& top) { opaque(&top, page)->setAttribute(Qt::WA_TranslucentBackground); }, {}},
        {"a page below the desk",
         [&](QWidget& top) {
             opaque(&top, page);
             top.findChild<DeskLight*>()->raise();
         },
         {}},
        {"a page partly beyond the window", [&](QWidget& top) { opaque(&top, QRect(350, 250, 100, 100)); },
         QRegion(350, 250, 50, 50)},
    };
    for (const Case& c : cases) {
        QWidget top;
        top.resize(400, 300);
        auto* desk = new DeskLight(&top);
        desk->setGeometry(top.rect());
        c.build(top);
        EXPECT_EQ(desk->shownRegion(), QRegion(top.rect()) - c.hidden) << c.scene;
    }
}

} // namespace
} // namespace lumera

namespace lumera {
namespace {

// Covered by something over the whole window, the drift stands where it is, and goes on from
// there once the cover goes; a hold of frames beside the cover does not end it early.
TEST(DeskLight, TheDriftStandsStillWhileTheDeskIsCovered) {
    DeskLight desk;
    desk.resize(400, 300);
    desk.show();
    const auto waitFor = [](const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 5000) {
            QEventLoop loop;
            QTimer::singleShot(10, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return done();
    };
    const auto pause = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    if (AppearanceState::shared().reduceMotion()) GTEST_SKIP() << "no drift where motion stays still";
    ASSERT_TRUE(waitFor([&] { return desk.driftSeconds() > 0.02; }));

    desk.setCovered(true);
    const double stood = desk.driftSeconds();
    pause(150);
    EXPECT_EQ(desk.driftSeconds(), stood);
    {
        SteadyFramesHold frames;
        frames.set(true);
        frames.set(false);
    }
    pause(50);
    EXPECT_EQ(desk.driftSeconds(), stood) << "still covered";

    desk.setCovered(false);
    EXPECT_TRUE(waitFor([&] { return desk.driftSeconds() > stood + 0.05; }));
    EXPECT_LT(desk.driftSeconds(), stood + 2) << "on from where it stood";
}

} // namespace
} // namespace lumera
