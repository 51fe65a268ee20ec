#pragma once

#include "style/Motion.h"

class QWidget;

namespace lumera {

// A view that comes or goes by fading, over the quick curve unless told otherwise. Under
// reduced motion both happen at once.
namespace OpacityTransition {

// Fades a view just shown in from nothing.
void in(QWidget* view, const Animation& animation = Motion::quick);
// Takes a view out of its parent's layout and its input, fades it out and deletes it.
void out(QWidget* view, const Animation& animation = Motion::quick);

} // namespace OpacityTransition

} // namespace lumera
