#pragma once

#include <QPixmap>
#include <utility>

class QWidget;

namespace lumera {

// The welcome's soft look for what comes and goes: the content blurred by a radius, with its
// edges fading out rather than staying solid, then faded and let down a few points. The
// widget's effect pictures the content once when the look starts and blurs that picture at
// each new radius: what moves beneath a look this brief (a third of a second, half at most)
// is not seen. Sharp and opaque in place, the widget draws plainly again.
namespace HelloBlur {

// Gives `widget` this look: blurred by `radius` points, at `opacity`, `drop` points low.
void apply(QWidget* widget, double radius, double opacity, double drop = 0);
// The look a widget has now: (radius, opacity); (0, 1) when it has none.
std::pair<double, double> lookOf(const QWidget* widget);

// A picture blurred by `radius` device pixels, its transparent edges kept.
QPixmap softened(const QPixmap& picture, double radius);

} // namespace HelloBlur

} // namespace lumera
