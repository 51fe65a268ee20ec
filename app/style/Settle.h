#pragma once

class QWidget;

namespace lumera {

// The one entrance of content arriving in a list: it fades in, sharpens and rises 4 points
// into place, staggered 0.06 s by its index. Under reduced motion it is in place at once.
// Once in place the item keeps no effect.
namespace Settle {

inline constexpr double seconds = 0.52;
inline constexpr double stagger = 0.06;
inline constexpr double blurRadius = 6;
inline constexpr double rise = 4;

// Puts the entrance on `widget`, starting when it is first shown.
void apply(QWidget* widget, int index, double delay = 0);
// When the entrance of an item starts, in seconds.
double startAfter(int index, double delay);

} // namespace Settle

} // namespace lumera
