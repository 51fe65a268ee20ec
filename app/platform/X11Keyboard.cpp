#include "platform/X11Keyboard.h"

#include "platform/X11Session.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>


namespace lumera::X11Keyboard {

namespace {

struct Key {
    std::uint32_t mac;
    std::uint8_t evdev;
    char us; // what the key types on the US arrangement, 0 for none
};

// Mac key codes by position; X servers number keys as evdev + 8.
constexpr Key keys[] = {
    {0, 30, 'a'}, {1, 31, 's'}, {2, 32, 'd'}, {3, 33, 'f'}, {4, 35, 'h'}, {5, 34, 'g'},
    {6, 44, 'z'}, {7, 45, 'x'}, {8, 46, 'c'}, {9, 47, 'v'}, {10, 86, 0}, {11, 48, 'b'},
    {12, 16, 'q'}, {13, 17, 'w'}, {14, 18, 'e'}, {15, 19, 'r'}, {16, 21, 'y'}, {17, 20, 't'},
    {18, 2, '1'}, {19, 3, '2'}, {20, 4, '3'}, {21, 5, '4'}, {22, 7, '6'}, {23, 6, '5'},
    {24, 13, '='}, {25, 10, '9'}, {26, 8, '7'}, {27, 12, '-'}, {28, 9, '8'}, {29, 11, '0'},
    {30, 27, ']'}, {31, 24, 'o'}, {32, 22, 'u'}, {33, 26, '['}, {34, 23, 'i'}, {35, 25, 'p'},
    {36, 28, 0}, {37, 38, 'l'}, {38, 36, 'j'}, {39, 40, '\''}, {40, 37, 'k'}, {41, 39, ';'},
    {42, 43, '\\'}, {43, 51, ','}, {44, 53, '/'}, {45, 49, 'n'}, {46, 50, 'm'}, {47, 52, '.'},
    {48, 15, 0}, {49, 57, ' '}, {50, 41, '`'}, {51, 14, 0}, {53, 1, 0},
    {65, 83, 0}, {67, 55, 0}, {69, 78, 0}, {71, 69, 0}, {75, 98, 0}, {76, 96, 0}, {78, 74, 0},
    {81, 117, 0}, {82, 82, 0}, {83, 79, 0}, {84, 80, 0}, {85, 81, 0}, {86, 75, 0}, {87, 76, 0},
    {88, 77, 0}, {89, 71, 0}, {91, 72, 0}, {92, 73, 0},
    {96, 63, 0}, {97, 64, 0}, {98, 65, 0}, {99, 61, 0}, {100, 66, 0}, {101, 67, 0},
    {103, 87, 0}, {105, 183, 0}, {107, 184, 0}, {109, 68, 0}, {111, 88, 0}, {113, 185, 0},
    {114, 110, 0}, {115, 102, 0}, {116, 104, 0}, {117, 111, 0}, {118, 62, 0}, {119, 107, 0},
    {120, 60, 0}, {121, 109, 0}, {122, 59, 0}, {123, 105, 0}, {124, 106, 0}, {125, 108, 0},
    {126, 103, 0},
    // Modifier keys, so a recorder can refuse them by name rather than by accident.
    {55, 125, 0}, {56, 42, 0}, {57, 58, 0}, {58, 56, 0}, {59, 29, 0}, {60, 54, 0},
    {61, 100, 0}, {62, 97, 0}, {54, 126, 0},
};

constexpr int evdevOffset = 8;

const Key* byMac(std::uint32_t mac) {
    for (const Key& key : keys)
        if (key.mac == mac)
            return &key;
    return nullptr;
}

// What a key types at the first level of the current group.
std::optional<QString> typed(Display* display, const Key& key) {
    XkbStateRec state{};
    XkbGetState(display, XkbUseCoreKbd, &state);
    KeySym sym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(key.evdev + evdevOffset), state.group, 0);
    if (sym == NoSymbol)
        return std::nullopt;
    char32_t code = xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(sym));
    if (code < 0x20 || code == 0x7F)
        return std::nullopt;
    return QString::fromUcs4(&code, 1);
}

} // namespace

bool available() { return X11Session::display() != nullptr; }

std::optional<std::uint8_t> x11KeyCode(std::uint32_t macKeyCode) {
    const Key* key = byMac(macKeyCode);
    if (!key)
        return std::nullopt;
    return static_cast<std::uint8_t>(key->evdev + evdevOffset);
}

std::optional<std::uint32_t> macKeyCode(std::uint8_t x11KeyCode) {
    for (const Key& key : keys)
        if (key.evdev + evdevOffset == x11KeyCode)
            return key.mac;
    return std::nullopt;
}

std::optional<QString> character(std::uint32_t macKeyCode) {
    const Key* key = byMac(macKeyCode);
    if (!key)
        return std::nullopt;
    if (Display* display = X11Session::display())
        return typed(display, *key);
    if (key->us == 0)
        return std::nullopt;
    return QString(QChar::fromLatin1(key->us));
}

std::optional<std::uint16_t> macKeyCodeTyping(QStringView text) {
    Display* display = X11Session::display();
    for (std::uint32_t mac = 0; mac < 128; ++mac) {
        const Key* key = byMac(mac);
        if (!key)
            continue;
        std::optional<QString> output;
        if (display)
            output = typed(display, *key);
        else if (key->us != 0)
            output = QString(QChar::fromLatin1(key->us));
        if (output && *output == text)
            return static_cast<std::uint16_t>(mac);
    }
    return std::nullopt;
}

std::uint16_t modifierMask(std::uint32_t bits) {
    std::uint16_t mask = 0;
    if (bits & 0x1000)
        mask |= ControlMask;
    if (bits & 0x800)
        mask |= Mod1Mask;
    if (bits & 0x200)
        mask |= ShiftMask;
    if (bits & 0x100)
        mask |= Mod4Mask;
    return mask;
}

std::uint16_t numLockMask() {
    Display* display = X11Session::display();
    if (!display)
        return 0;
    return static_cast<std::uint16_t>(XkbKeysymToModifiers(display, XK_Num_Lock));
}

bool modifiersHeld() {
    Display* display = X11Session::display();
    if (!display)
        return false;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask);
    return (mask & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask)) != 0;
}

bool pressCtrl(QStringView letter) {
    Display* display = X11Session::display();
    int event = 0, error = 0, major = 0, minor = 0;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor))
        return false;
    auto mac = macKeyCodeTyping(letter);
    auto code = x11KeyCode(mac.value_or(8)); // the C position when the layout types no c
    KeyCode ctrl = XKeysymToKeycode(display, XK_Control_L);
    if (!code || ctrl == 0)
        return false;
    XTestFakeKeyEvent(display, ctrl, True, CurrentTime);
    XTestFakeKeyEvent(display, *code, True, CurrentTime);
    XTestFakeKeyEvent(display, *code, False, CurrentTime);
    XTestFakeKeyEvent(display, ctrl, False, CurrentTime);
    XFlush(display);
    return true;
}

} // namespace lumera::X11Keyboard
