#pragma once

#include <functional>

class QWidget;

namespace lumera {

// Runs `work` once, on the next turn of the event loop after `window` has first drawn itself:
// work that can wait for the window, out of the way of its first drawing. Never when the
// window goes first.
void afterFirstPaint(QWidget* window, std::function<void()> work);

} // namespace lumera
