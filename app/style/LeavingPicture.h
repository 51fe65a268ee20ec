#pragma once

#include "style/Motion.h"

#include <QPixmap>
#include <QWidget>

namespace lumera {

// A picture of a view that is going, fading out where the view stood, so that the view itself
// can go at once: nothing of it answers keys while the reader still sees it leave. The picture
// draws itself at its own opacity: a graphics effect would picture it afresh on every frame.
class LeavingPicture : public QWidget {
public:
    // Pictures what `leaving` paints in its parent, at its place, and fades the picture out
    // over `animation`, after which it deletes itself. Under reduced motion, or when it paints
    // nothing, nothing is pictured and nullptr comes back.
    static LeavingPicture* fadeOut(QWidget& leaving, const Animation& animation);

    double opacity() const { return opacity_; }
    // The smallest rectangle of `image` that holds every pixel not wholly clear; empty when
    // all are.
    static QRect paintedArea(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LeavingPicture(QPixmap picture, QRect painted, QWidget* parent);

    QPixmap picture_;
    QRect painted_; // the part of the picture drawn, in its pixels
    double opacity_ = 1;
};

} // namespace lumera
