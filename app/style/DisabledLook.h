#pragma once

class QPainter;
class QWidget;

namespace lumera {

// A control that does nothing looks it, as the desktop's own disabled controls do: a disabled
// control is drawn faint, unless a row or pane around it already fades as a whole (a settings
// row that is off), which would dim it twice.
namespace DisabledLook {

inline constexpr double opacity = 0.45;

// Whether `widget` is disabled and nothing around it fades already.
bool dims(const QWidget& widget);
// Sets the painter's opacity for `widget`; call before drawing it.
void apply(QPainter& painter, const QWidget& widget);

} // namespace DisabledLook

} // namespace lumera
