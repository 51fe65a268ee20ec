#include "hub/KeyPress.h"

#include <QKeyEvent>

namespace lumera {

namespace {

// The X keycode of the period key on evdev keyboards, whatever the layout makes of it.
constexpr quint32 periodScanCode = 60;

KeyPress::Key keyOf(int key) {
    switch (key) {
    case Qt::Key_Escape: return KeyPress::Key::escape;
    case Qt::Key_Space: return KeyPress::Key::space;
    case Qt::Key_Return:
    case Qt::Key_Enter: return KeyPress::Key::enter;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return KeyPress::Key::tab;
    case Qt::Key_Backspace:
    case Qt::Key_Delete: return KeyPress::Key::deleteKey;
    case Qt::Key_Left: return KeyPress::Key::left;
    case Qt::Key_Right: return KeyPress::Key::right;
    case Qt::Key_Up: return KeyPress::Key::up;
    case Qt::Key_Down: return KeyPress::Key::down;
    case Qt::Key_Home: return KeyPress::Key::home;
    case Qt::Key_End: return KeyPress::Key::end;
    default: return KeyPress::Key::other;
    }
}

bool printable(const QString& text) {
    return !text.isEmpty() && !text.at(0).isNull() && text.at(0).category() != QChar::Other_Control;
}

// The character without Ctrl, Alt or Meta: the event's text when it is printable (Ctrl
// turns letters into control characters), else the key's own character with Shift.
std::optional<QString> typedOf(const QKeyEvent& event, bool shift) {
    if (printable(event.text()))
        return event.text();
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        const QChar letter(u'a' + (key - Qt::Key_A));
        return QString(shift ? letter.toUpper() : letter);
    }
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde && key != Qt::Key_Space)
        return QString(QChar(key));
    return std::nullopt;
}

} // namespace

KeyPress KeyPress::fromEvent(const QKeyEvent& event) {
    const Qt::KeyboardModifiers mods = event.modifiers();
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    const bool alt = mods.testFlag(Qt::AltModifier);
    const bool meta = mods.testFlag(Qt::MetaModifier);
    KeyPress press;
    press.key = keyOf(event.key());
    press.shift = mods.testFlag(Qt::ShiftModifier);
    press.typed = typedOf(event, press.shift);
    press.letter = press.typed ? press.typed->toLower() : QString();
    press.typedPeriod = event.key() == Qt::Key_Period ||
                        (press.shift && event.key() == Qt::Key_Greater) ||
                        event.nativeScanCode() == periodScanCode;
    press.hasCommandKey = ctrl || alt || meta;
    press.optionOnly = alt && !ctrl && !meta;
    return press;
}

} // namespace lumera
