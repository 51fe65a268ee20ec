#pragma once

class QPainter;
class QWidget;

namespace lumera {

// A control that does nothing looks it, as the desktop's own disabled controls do: one turned
// off on its own is drawn faint. One inside a disabled row or pane is not dimmed again, since
// that row draws itself faint as a whole.
namespace DisabledLook {

inline constexpr double opacity = 0.45;

// Whether `widget` is disabled itself, its parent being enabled.
bool dims(const QWidget& widget);
// Sets the painter's opacity for `widget`; call before drawing it.
void apply(QPainter& painter, const QWidget& widget);

} // namespace DisabledLook

} // namespace lumera
