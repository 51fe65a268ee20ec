#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <vector>

class QPainter;

namespace lumera {

// One soft shadow under a rounded panel, in the shadow colour. Shadows are drawn outside the
// panel's own rectangle, so the panel's geometry stays its visible shape.
struct PanelShadow {
    double opacity = 0.12;
    double radius = 14;
    double dx = 0;
    double dy = 6;

    // How far the shadow reaches beyond the panel on each side.
    double reach() const { return 3 * radius; }

    // A blurred rounded rectangle in a colour, padded by three blur radii on every side.
    static QImage image(const QSizeF& size, double corner, double radius, const QColor& color,
                        double ratio);
    // The same image blurred whole at its size, as `image` makes a small one.
    static QImage blurredImage(const QSizeF& size, double corner, double radius,
                               const QColor& color, double ratio);
    // The image's pixels drawn with its top left at `at`, from a small shadow kept for all
    // sizes: a panel's size of pixels is neither made nor kept.
    static void paint(QPainter& painter, QPointF at, const QSizeF& size, double corner, double radius,
                      const QColor& color, double ratio);
    // The shadows of a panel of `size` whose top left is the painter's origin.
    static void draw(QPainter& painter, const std::vector<PanelShadow>& shadows,
                     const QSizeF& size, double corner, double ratio);

    friend bool operator==(const PanelShadow&, const PanelShadow&) = default;
};

} // namespace lumera
