#pragma once

class QWidget;

namespace lumera {

class Pressable;

// What a screen reader hears of the margin's plain buttons: they never take the keyboard
// focus, so they are told as buttons, menu items or options that the reader can press, and
// a toggle or option says whether it is on.
namespace MarginAccessible {

enum class Role { button, menuItem, option };

void mark(Pressable* button, Role role);
// For toggles and options: whether it is on, told to the screen reader when it changes.
void setChecked(Pressable* button, bool checked);

} // namespace MarginAccessible

} // namespace lumera
