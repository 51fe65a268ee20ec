#pragma once

#include <QString>
#include <optional>

class QKeyEvent;

namespace lumera {

// One key-down as the hub sees it. Ctrl stands where the reader's Command key would,
// Alt for Option; Meta counts as the third modifier.
struct KeyPress {
    enum class Key { escape, space, enter, tab, deleteKey, left, right, up, down, home, end, other };

    Key key = Key::other;
    QString letter;               // the character with Shift applied, lower-cased; "" when none
    std::optional<QString> typed; // the character with Shift applied; none when none
    bool shift = false;
    bool typedPeriod = false;     // the period key, whatever Shift makes of it
    bool hasCommandKey = false;   // Ctrl, Alt or Meta held
    bool optionOnly = false;      // Alt held without Ctrl or Meta

    static KeyPress fromEvent(const QKeyEvent& event);

    friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

} // namespace lumera
