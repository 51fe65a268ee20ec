#pragma once

#include <QGraphicsEffect>
#include <QPixmap>

class QWidget;

namespace lumera {

// The welcome's soft look for what comes and goes: the content blurred by a radius, with its
// edges fading out rather than staying solid, then faded and let down a few points. The
// content is pictured once when the look starts and that picture blurred at each new radius:
// what moves beneath a look this brief (a third of a second, half at most) is not seen, and a
// frame costs a shrunken copy, not a drawing of the content. Sharp and opaque in place, the
// effect takes itself away, and the next look pictures the content afresh.
class HelloBlur : public QGraphicsEffect {
    Q_OBJECT
public:
    // Gives `widget` this look: blurred by `radius` points, at `opacity`, `drop` points low.
    static void apply(QWidget* widget, double radius, double opacity, double drop = 0);
    // The look a widget has now: (radius, opacity); (0, 1) without the effect.
    static std::pair<double, double> lookOf(const QWidget* widget);

    // A picture blurred by `radius` device pixels, its transparent edges kept: shrunk and
    // drawn back smoothly, close enough to a Gaussian at these sizes and far cheaper.
    static QPixmap softened(const QPixmap& picture, double radius);
    // The shrunken half of that: to be drawn stretched back to the picture's size.
    static QPixmap shrunk(const QPixmap& picture, double radius);

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    explicit HelloBlur(QObject* parent) : QGraphicsEffect(parent) {}

    double radius = 0;
    double opacity = 1;
    double drop = 0;
    QPixmap snapshot;
    QPointF snapshotAt;
    int blurredStep = -1;
    QPixmap blurred;
};

} // namespace lumera
