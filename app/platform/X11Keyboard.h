#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace lumera {

// The keyboard of the X server this process talks to: where a key of the Mac numbering
// sits (by position, through the evdev numbering that X servers use), what a key types in
// the current layout, and synthetic presses. Without an X display every answer is none and
// names come from the US arrangement.
namespace X11Keyboard {

// The X11 key code at the position of a Mac key code, and back.
std::optional<std::uint8_t> x11KeyCode(std::uint32_t macKeyCode);
std::optional<std::uint32_t> macKeyCode(std::uint8_t x11KeyCode);

// The character the key types in the current group without modifiers (the US
// arrangement when there is no display); none for keys without a character.
std::optional<QString> character(std::uint32_t macKeyCode);
// The first Mac key code, in increasing order, whose key types `text` (with Ctrl held
// when the layout changes under Ctrl).
std::optional<std::uint16_t> macKeyCodeTyping(QStringView text);

// The X modifier mask of the combo bits: Control, Alt (Mod1), Shift, Super (Mod4).
std::uint16_t modifierMask(std::uint32_t comboModifiers);
// The mask of the NumLock modifier on this server (0 when none).
std::uint16_t numLockMask();
// Whether any of Shift, Ctrl, Alt or Super is held now.
bool modifiersHeld();
// Presses and releases `letter` with Ctrl held, through XTest. False when it cannot.
bool pressCtrl(QStringView letter);

bool available();

} // namespace X11Keyboard

} // namespace lumera
