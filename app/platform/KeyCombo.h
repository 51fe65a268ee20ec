#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace lumera {

// A global shortcut: a key of the Mac keyboard numbering and the modifier bits the stored
// settings have always used, so stored shortcuts keep their meaning. On this desktop the
// bits mean Control = Ctrl, Option = Alt, Shift = Shift and Command = Super.
struct KeyCombo {
    static constexpr std::uint32_t command = 0x100;
    static constexpr std::uint32_t shift = 0x200;
    static constexpr std::uint32_t option = 0x800;
    static constexpr std::uint32_t control = 0x1000;

    std::uint32_t keyCode = 0;
    std::uint32_t modifiers = 0;

    // Reads "15:6144": two whole decimal numbers around ":" (empty pieces dropped).
    static std::optional<KeyCombo> fromText(QStringView text);
    // The combo of a key press: the key by its X11 key code, the modifiers by Qt's flags.
    // None without Ctrl, Alt or Super, and none for a key outside the known keyboard.
    static std::optional<KeyCombo> fromKeyPress(std::uint32_t x11KeyCode, Qt::KeyboardModifiers held);

    QString text() const;    // "15:6144"
    QString display() const; // "Ctrl+Alt+R"

    // The name of a key in the current layout, "?" when it has none.
    static QString keyName(std::uint32_t keyCode);
    // The key that types `character` in the current layout, none when no key does.
    static std::optional<std::uint16_t> keyCodeFor(QStringView character);

    friend bool operator==(const KeyCombo&, const KeyCombo&) = default;
};

} // namespace lumera
