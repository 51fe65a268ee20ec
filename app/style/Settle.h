#pragma once

#include <QGraphicsEffect>

namespace lumera {

// The one entrance of content arriving in a list: it fades in, sharpens and rises 4 points
// into place, staggered 0.06 s by its index. Under reduced motion it is in place at once.
// Once in place the effect takes itself off the item.
class Settle : public QGraphicsEffect {
    Q_OBJECT
public:
    static constexpr double seconds = 0.52;
    static constexpr double stagger = 0.06;
    static constexpr double blurRadius = 6;
    static constexpr double rise = 4;

    // Puts the entrance on `widget`, starting when it is first shown.
    static Settle* apply(QWidget* widget, int index, double delay = 0);
    // When the entrance of an item starts, in seconds.
    static double startAfter(int index, double delay);

    double progress() const { return shown; }

protected:
    void draw(QPainter* painter) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Settle(int index, double delay, QObject* parent);
    void start();
    void leave();

    int index;
    double delay;
    double shown = 0;
    bool started = false;
};

} // namespace lumera
