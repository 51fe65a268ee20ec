#pragma once

// What a program draws into its windows, watched from outside it where a benchmark needs to
// know where each drawing fell (BenchOutside.h watches the whole screen): each drawing arrives
// as a damage event, read the moment it comes; and keys, with a modifier held, go in through
// XTest as a reader's keyboard sends them.

#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <poll.h>
#include <vector>
// Last: Xlib's macros would otherwise rename Qt's enumerators.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace lumera::bench {

using ScreenClock = std::chrono::steady_clock;

inline double msBetween(ScreenClock::time_point from, ScreenClock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// One drawing into the watched window: when it arrived and where.
struct Drawn {
    ScreenClock::time_point at;
    int x = 0, y = 0, width = 0, height = 0;
};

// Damage events of one window and the windows inside it.
class DamageWatch {
public:
    explicit DamageWatch(Display* display) : display_(display) {
        int error = 0;
        available_ = XDamageQueryExtension(display_, &eventBase_, &error);
        // A window that goes takes its damage with it: destroying that again is no fault here.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~DamageWatch() { forget(); }
    DamageWatch(const DamageWatch&) = delete;
    DamageWatch& operator=(const DamageWatch&) = delete;

    bool available() const { return available_; }
    // Watches nothing more; called before the display closes.
    void stop() { forget(); }

    // Watches `window` and every window inside it as they are now.
    void watch(Window window) {
        forget();
        add(window);
        XSync(display_, False);
    }

    // The drawings that arrive next: those waiting, else the first to come before `until`
    // (none when nothing came).
    std::vector<Drawn> next(ScreenClock::time_point until) {
        std::vector<Drawn> drawn;
        read(drawn, until);
        return drawn;
    }

    // The drawings from now until none came for `quietMs` (or `mostMs` passed).
    std::vector<Drawn> untilQuiet(double quietMs, double mostMs) {
        std::vector<Drawn> drawn;
        const auto start = ScreenClock::now();
        const auto most = start + std::chrono::microseconds(long(mostMs * 1000));
        auto last = start;
        while (true) {
            const auto quietEnd = last + std::chrono::microseconds(long(quietMs * 1000));
            const auto until = std::min(quietEnd, most);
            if (ScreenClock::now() >= until) break;
            const std::size_t before = drawn.size();
            read(drawn, until);
            if (drawn.size() > before) last = drawn.back().at;
        }
        return drawn;
    }

private:
    void add(Window window) {
        damages_.push_back(XDamageCreate(display_, window, XDamageReportRawRectangles));
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display_, window, &root, &parent, &children, &count))
            for (unsigned int i = 0; i < count; ++i)
                add(children[i]);
        if (children) XFree(children);
    }

    void forget() {
        for (Damage damage : damages_)
            XDamageDestroy(display_, damage);
        damages_.clear();
    }

    // Waits for events until `until`, keeping the damage among them.
    void read(std::vector<Drawn>& drawn, ScreenClock::time_point until) {
        if (XPending(display_) == 0) {
            const double left = msBetween(ScreenClock::now(), until);
            if (left <= 0) return;
            pollfd descriptor{ConnectionNumber(display_), POLLIN, 0};
            ::poll(&descriptor, 1, std::max(1, int(left)));
        }
        const auto at = ScreenClock::now();
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != eventBase_ + XDamageNotify) continue;
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            drawn.push_back({at, damage.area.x, damage.area.y, damage.area.width, damage.area.height});
        }
    }

    Display* display_;
    bool available_ = false;
    int eventBase_ = 0;
    std::vector<Damage> damages_;
};

// Keys as the keyboard sends them, to the window given the focus.
class Keyboard {
public:
    Keyboard(Display* display, Window window) : display_(display), window_(window) {}

    void focus() {
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        XFlush(display_);
    }
    // One key, pressed and let go, with `modifier` held (0 for none).
    void press(KeySym key, KeySym modifier = 0) {
        const KeyCode code = XKeysymToKeycode(display_, key);
        const KeyCode held = modifier ? XKeysymToKeycode(display_, modifier) : 0;
        if (held) XTestFakeKeyEvent(display_, held, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        if (held) XTestFakeKeyEvent(display_, held, False, CurrentTime);
        XFlush(display_);
    }
    // The key of a lower-case letter or a space.
    static KeySym of(QChar typed) {
        if (typed == QLatin1Char(' ')) return XK_space;
        return XK_a + (typed.unicode() - 'a');
    }

private:
    Display* display_;
    Window window_;
};

} // namespace lumera::bench
