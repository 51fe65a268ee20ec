#include "style/PanelShadow.h"
#include "style/Palette.h"
#include "style/WidgetEffect.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace lumera {
namespace {

const std::vector<PanelShadow> shadows{{0.2, 10, 0, 4}, {0.1, 3, 0, 1}};

// A panel with a label inside, on a plain backdrop, its shadows settled.
struct Scene {
    QWidget backdrop;
    QWidget* panel = new QWidget(&backdrop);
    QLabel* label = new QLabel(QStringLiteral("Salt marsh"), panel);

    Scene() {
        backdrop.resize(260, 180);
        backdrop.setAutoFillBackground(true);
        QPalette colours = backdrop.palette();
        colours.setColor(QPalette::Window, QColor(250, 248, 244));
        backdrop.setPalette(colours);
        panel->setGeometry(40, 30, 180, 110);
        panel->setAutoFillBackground(true);
        QPalette inside = panel->palette();
        inside.setColor(QPalette::Window, Qt::white);
        panel->setPalette(inside);
        label->setGeometry(16, 16, 140, 24);
        WidgetEffect::of(panel).setShadows(shadows, 12);
    }

    QImage shown() { return backdrop.grab().toImage().convertToFormat(QImage::Format_ARGB32); }

    // The backdrop, the shadows under the panel's place and the panel over them, drawn by hand.
    QImage composed() {
        QImage image(backdrop.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(250, 248, 244));
        QPainter painter(&image);
        for (const auto& [opacity, radius, dx, dy] : shadows) {
            const QImage shadow = PanelShadow::image(
                QSizeF(panel->size()), 12, radius, Palette::color(Palette::shadow, opacity), 1);
            painter.drawImage(QPointF(panel->x() + dx - 3 * radius, panel->y() + dy - 3 * radius), shadow);
        }
        // Without its shadows the panel is at rest and draws plainly.
        WidgetEffect::of(panel).setShadows({}, 0);
        panel->render(&painter, panel->pos());
        painter.end();
        WidgetEffect::of(panel).setShadows(shadows, 12);
        return image.convertToFormat(QImage::Format_ARGB32);
    }
};

// Pixels apart by more than the one step of rounding a shadow's blending may take.
int differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height() + 1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 1 || std::abs(qGreen(p) - qGreen(q)) > 1 ||
                std::abs(qBlue(p) - qBlue(q)) > 1)
                ++count;
        }
    return count;
}

// A shadow stretched from a small one is the shadow blurred whole at that size, pixel for
// pixel, at any size and pixel ratio; sizes it cannot stretch to are blurred whole.
TEST(PanelShadow, AShadowAtAnySizeIsTheBlurredOne) {
    const QColor ink(20, 30, 40, 60);
    const struct {
        QSizeF size;
        double corner, radius, ratio;
    } cases[] = {
        {{180, 110}, 12, 10, 1}, {{600, 420}, 16, 14, 1}, {{333, 91}, 12, 3, 1},
        {{180, 110}, 12, 10, 2}, {{257, 64}, 8, 14, 2},   {{40, 30}, 12, 10, 1},
        {{181, 97}, 12, 10, 1.5}, {{546, 58}, 12, 14, 1}, {{58, 546}, 12, 14, 1},
        {{400, 30}, 12, 10, 2},   {{401, 30}, 12, 10, 1.5},
    };
    for (const auto& c : cases) {
        const QImage fast = PanelShadow::image(c.size, c.corner, c.radius, ink, c.ratio);
        const QImage whole = PanelShadow::blurredImage(c.size, c.corner, c.radius, ink, c.ratio);
        EXPECT_EQ(fast, whole) << c.size.width() << "x" << c.size.height() << " radius " << c.radius
                               << " ratio " << c.ratio;
        EXPECT_EQ(fast.devicePixelRatio(), c.ratio);
    }
}

// A panel's shadow is drawn from the small one in pieces, pixel for pixel the stretched image,
// at any pixel ratio; one too small to stretch is drawn whole.
TEST(PanelShadow, AShadowDrawnInPiecesIsTheStretchedImage) {
    const QColor ink(20, 30, 40, 60);
    const struct {
        QSizeF size;
        double radius, ratio;
    } cases[] = {
        {{546, 58}, 14, 1}, {{58, 546}, 14, 1}, {{180, 110}, 10, 2}, {{181, 97}, 10, 1.5}, {{40, 30}, 10, 1},
    };
    for (const auto& c : cases) {
        const QPointF at(4, 6); // whole pixels at every ratio above
        const auto canvas = [&] {
            QImage image((QSizeF(c.size.width() + 6 * c.radius + 12, c.size.height() + 6 * c.radius + 12) * c.ratio)
                             .toSize(),
                         QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.ratio);
            image.fill(Qt::transparent);
            return image;
        };
        QImage pieces = canvas(), whole = canvas();
        {
            QPainter painter(&pieces);
            PanelShadow::paint(painter, at, c.size, 12, c.radius, ink, c.ratio);
        }
        {
            QPainter painter(&whole);
            painter.drawImage(at, PanelShadow::image(c.size, 12, c.radius, ink, c.ratio));
        }
        EXPECT_EQ(pieces, whole) << c.size.width() << "x" << c.size.height() << " ratio " << c.ratio;
    }
}

TEST(PanelShadow, ASettledPanelIsItsShadowsAndItselfInPlace) {
    Scene scene;
    EXPECT_EQ(differing(scene.shown(), scene.composed()), 0);
}

// Only the label is painted again: what the window then holds is still the whole picture.
TEST(PanelShadow, AChangeInsideASettledPanelRepaintsInPlace) {
    Scene scene;
    scene.backdrop.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.backdrop));
    QTest::qWait(20);
    scene.label->setText(QStringLiteral("Mud flats at low water"));
    QTest::qWait(20);
    const QImage onScreen = QGuiApplication::primaryScreen()
                                ->grabWindow(scene.backdrop.winId())
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(differing(onScreen, scene.composed()), 0);
}

TEST(PanelShadow, APanelEnteringIsDrawnAsideFaded) {
    Scene scene;
    const QImage settled = scene.shown();
    WidgetEffect::of(scene.panel).setPresence(0.5);
    const QImage entering = scene.shown();
    EXPECT_NE(entering, settled);
    // Half present: the panel's white shows through the backdrop, not whole.
    const QColor middle = entering.pixelColor(scene.panel->geometry().center());
    EXPECT_LT(middle.red() + middle.green() + middle.blue(), 3 * 255);
    WidgetEffect::of(scene.panel).setPresence(0);
    EXPECT_EQ(scene.shown().pixelColor(scene.panel->geometry().center()), QColor(250, 248, 244));
}

} // namespace
} // namespace lumera
