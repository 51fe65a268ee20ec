/*
 * Converts a shortcut between its stored text, a live key press and the label shown to the reader.
 * The stored key code is not the X11 one: a key press is translated on the way in, and the hot key
 * registry translates it back before grabbing. Names come from a fixed table first and otherwise
 * from the character the key types in the current layout.
 */
#include "platform/KeyCombo.h"

#include "platform/X11Keyboard.h"

#include <QList>
#include <array>
#include <utility>

namespace lumera {

namespace {

// One piece of the text form: digits with an optional "+", or "-" before zeros only.
std::optional<std::uint32_t> wholeNumber(QStringView piece) {
    // "+7" gives 7 and "-0" gives 0, while "-5", "+" and an empty piece give none.
    bool negative = false;
    if (piece.startsWith(u'+') || piece.startsWith(u'-')) {
        negative = piece.front() == u'-';
        piece = piece.mid(1);
    }
    if (piece.isEmpty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (QChar c : piece) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c.unicode() - u'0');
        // Checked after every digit, so the 64-bit value stays far from overflowing however long
        // the piece is.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (negative && value != 0)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

// Keys whose name is fixed, in the words this desktop's menus use for them.
constexpr std::array<std::pair<std::uint32_t, const char*>, 21> fixedNames{{
    {49, "Space"}, {36, "Return"}, {48, "Tab"}, {53, "Esc"}, {51, "Backspace"},
    {123, "Left"}, {124, "Right"}, {126, "Up"}, {125, "Down"},
    {122, "F1"}, {120, "F2"}, {99, "F3"}, {118, "F4"}, {96, "F5"}, {97, "F6"},
    {98, "F7"}, {100, "F8"}, {101, "F9"}, {109, "F10"}, {103, "F11"}, {111, "F12"},
}};

} // namespace

// Empty pieces are dropped before counting, so ":49::256" reads like "49:256"; one number or three
// give none.
std::optional<KeyCombo> KeyCombo::fromText(QStringView text) {
    QList<QStringView> pieces;
    for (QStringView piece : text.split(u':'))
        if (!piece.isEmpty())
            pieces.append(piece);
    if (pieces.size() != 2)
        return std::nullopt;
    auto key = wholeNumber(pieces[0]);
    auto modifiers = wholeNumber(pieces[1]);
    if (!key || !modifiers)
        return std::nullopt;
    return KeyCombo{*key, *modifiers};
}

std::optional<KeyCombo> KeyCombo::fromKeyPress(std::uint32_t x11KeyCode, Qt::KeyboardModifiers held) {
    std::uint32_t bits = 0;
    if (held & Qt::MetaModifier)
        bits |= command;
    if (held & Qt::AltModifier)
        bits |= option;
    if (held & Qt::ControlModifier)
        bits |= control;
    if (held & Qt::ShiftModifier)
        bits |= shift;
    // Shift alone is not enough, as a global grab of it with a letter would swallow capitals typed
    // anywhere. X key codes fit in eight bits, so a larger one is refused before the cast below
    // could cut it short.
    if (!(bits & (command | option | control)) || x11KeyCode > 0xFF)
        return std::nullopt;
    auto key = X11Keyboard::macKeyCode(static_cast<std::uint8_t>(x11KeyCode));
    if (!key)
        return std::nullopt;
    return KeyCombo{*key, bits};
}

// Plain decimal numbers around one colon, which fromText reads back to the same pair.
QString KeyCombo::text() const {
    return QString::number(keyCode) + u':' + QString::number(modifiers);
}

// The order of the modifiers is fixed, whatever order they were pressed in: key 49 with control
// and option shows as "Ctrl+Alt+Space".
QString KeyCombo::display() const {
    QString shown;
    if (modifiers & control)
        shown += u"Ctrl+";
    if (modifiers & option)
        shown += u"Alt+";
    if (modifiers & shift)
        shown += u"Shift+";
    if (modifiers & command)
        shown += u"Super+";
    return shown + keyName(keyCode);
}

QString KeyCombo::keyName(std::uint32_t keyCode) {
    for (const auto& [code, name] : fixedNames)
        if (code == keyCode)
            return QString::fromLatin1(name);
    // The table has been searched by now, so a code this large has no name and the layout is not
    // asked. A key that types nothing gets the same question mark.
    if (keyCode > 0xFFFF)
        return QStringLiteral("?");
    auto typed = X11Keyboard::character(keyCode);
    if (!typed || typed->isEmpty())
        return QStringLiteral("?");
    return typed->toUpper();
}

std::optional<std::uint16_t> KeyCombo::keyCodeFor(QStringView character) {
    return X11Keyboard::macKeyCodeTyping(character);
}

} // namespace lumera
