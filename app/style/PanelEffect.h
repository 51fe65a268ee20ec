#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <vector>

namespace lumera {

// Soft shadows under a rounded panel and its entrance: the panel fades in, rises, grows
// from a slightly smaller scale and sharpens. Shadows are drawn outside the panel's own
// rectangle, so the panel's geometry stays its visible shape.
class PanelEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    struct Shadow {
        double opacity = 0.12;
        double radius = 14;
        double dx = 0;
        double dy = 6;
    };
    struct Entrance {
        double rise = 0;      // points the panel moves as it enters (negative: from above)
        double scaleFrom = 1; // scale before it is shown, about its top centre
        double blurFrom = 0;  // blur radius before it is shown
    };

    PanelEffect(std::vector<Shadow> shadows, double corner, QObject* parent = nullptr);

    void setEntrance(Entrance entrance) { enter = entrance; update(); }
    // 0 before the entrance, 1 once shown.
    void setPresence(double presence);
    double presence() const { return shown; }

    // A blurred rounded rectangle in a colour, padded by three blur radii on every side.
    static QImage shadowImage(const QSizeF& size, double corner, double radius,
                              const QColor& color, double ratio);
    // The same image blurred whole at its size, as shadowImage makes a small one.
    static QImage blurredShadowImage(const QSizeF& size, double corner, double radius,
                                     const QColor& color, double ratio);

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    void drawSettled(QPainter* painter);
    void drawShadows(QPainter* painter, const QSizeF& size, double ratio) const;

    std::vector<Shadow> shadows;
    double corner;
    Entrance enter;
    double shown = 1;
};

} // namespace lumera
