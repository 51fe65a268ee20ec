/*
 * Finds the application in front by asking the X server, and can later put it back in front. The
 * active window comes from the root window's property, or from the input focus when that names
 * none; the walk then climbs from it to the first window with a class, which stands for the
 * application. The top level found from that window is kept with it, and the PRIMARY owner is
 * later matched against it. Without a display each query answers none, zero or false, and
 * activation does nothing.
 */
#include "platform/FrontWindow.h"

#include "platform/X11Session.h"

#include <QStringList>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace lumera {

namespace {

// Reads a property holding exactly one 32-bit item. The name is looked up without being created,
// so a name the server has never seen ends the search at once. Xlib hands out format 32 items as
// unsigned long, even where that is 64 bits wide, hence the type of the cast. A property of
// another type comes back with a count of zero and gives none.
std::optional<unsigned long> cardinal(Display* display, Window window, const char* name, Atom type) {
    Atom property = XInternAtom(display, name, True);
    if (property == None)
        return std::nullopt;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::optional<unsigned long> value;
    if (XGetWindowProperty(display, window, property, 0, 1, False, type, &actualType, &format, &count,
                           &remaining, &data) == Success &&
        data && count == 1 && format == 32)
        value = *reinterpret_cast<unsigned long*>(data);
    // Xlib can allocate a buffer even when the value was turned down above, so it is freed on
    // either path.
    if (data)
        XFree(data);
    return value;
}

// Gives 0 when the query fails, which ends the walks of both callers. The list of children comes
// along unasked and has to be freed.
Window parentOf(Display* display, Window window) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    if (children)
        XFree(children);
    return parent;
}

bool hasClass(Display* display, Window window, XClassHint& hint) {
    return XGetClassHint(display, window, &hint) != 0;
}

} // namespace

bool FrontWindow::isTerminalClass(const QString& name) {
    static const QStringList names{"konsole", "kitty", "alacritty", "rxvt", "urxvt", "st", "st-256color",
                                   "foot", "tilix", "guake", "yakuake", "tilda", "kgx", "sakura",
                                   "wezterm", "org.wezfurlong.wezterm", "org.gnome.console", "blackbox"};
    const QString lower = name.toLower();
    // The listed names must match whole, as a short one such as "st" occurs inside many other
    // words; "XTerm" and "gnome-terminal" pass through "term" instead.
    return lower.contains(u"term") || names.contains(lower);
}

bool FrontApp::isTerminal() const {
    return FrontWindow::isTerminalClass(name) || FrontWindow::isTerminalClass(windowClass);
}

std::uint32_t FrontWindow::topLevel(std::uint32_t window) {
    Display* display = X11Session::display();
    if (!display || window == 0)
        return 0;
    const Window root = DefaultRootWindow(display);
    Window current = window;
    // With a client inside a frame inside the root, the first round moves to the frame and the
    // second finds the root above it and returns the frame. The bound ends the walk even if the
    // tree is rearranged between queries.
    for (int depth = 0; depth < 64; ++depth) {
        Window parent = parentOf(display, current);
        if (parent == 0 || parent == root)
            return static_cast<std::uint32_t>(current);
        current = parent;
    }
    return static_cast<std::uint32_t>(current);
}

std::optional<FrontApp> FrontWindow::current() {
    Display* display = X11Session::display();
    if (!display)
        return std::nullopt;
    const Window root = DefaultRootWindow(display);
    Window window = cardinal(display, root, "_NET_ACTIVE_WINDOW", XA_WINDOW).value_or(0);
    if (window == 0) {
        int revert = 0;
        XGetInputFocus(display, &window, &revert);
        // None and PointerRoot are special focus values, not windows, and the root belongs to no
        // application.
        if (window == None || window == PointerRoot || window == root)
            return std::nullopt;
    }
    // The focus may sit on a child of the client; its class names the application.
    XClassHint hint{};
    Window client = window;
    // A successful class query fills the hint and stops the climb, so its strings belong to the
    // window in client and are freed once they are copied below.
    for (int depth = 0; depth < 64 && client != 0 && client != root; ++depth) {
        if (hasClass(display, client, hint))
            break;
        client = parentOf(display, client);
    }
    if (client == 0 || client == root)
        return std::nullopt;
    FrontApp app;
    app.window = static_cast<std::uint32_t>(client);
    app.topLevel = topLevel(app.window);
    app.name = QString::fromLocal8Bit(hint.res_class ? hint.res_class : "");
    app.windowClass = QString::fromLocal8Bit(hint.res_name ? hint.res_name : "");
    if (hint.res_class)
        XFree(hint.res_class);
    if (hint.res_name)
        XFree(hint.res_name);
    if (auto pid = cardinal(display, client, "_NET_WM_PID", XA_CARDINAL))
        app.pid = static_cast<std::int64_t>(*pid);
    return app;
}

bool FrontWindow::ownsPrimary(const FrontApp& app) {
    Display* display = X11Session::display();
    if (!display)
        return false;
    Window owner = XGetSelectionOwner(display, XA_PRIMARY);
    // The selection may be owned by a child window, so both sides are compared as top levels.
    return owner != None && topLevel(static_cast<std::uint32_t>(owner)) == app.topLevel;
}

void FrontWindow::activate(const FrontApp& app) {
    Display* display = X11Session::display();
    if (!display || app.window == 0)
        return;
    const Window root = DefaultRootWindow(display);
    Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    // Only the property's presence counts here, not its value: a zero still shows that a window
    // manager keeps it.
    if (cardinal(display, root, "_NET_ACTIVE_WINDOW", XA_WINDOW)) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = app.window;
        event.xclient.message_type = active;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // a request from a pager-like tool, which managers honour
        event.xclient.data.l[1] = CurrentTime;
        // Sent to the root with these masks, the message reaches the window manager, which listens
        // there for such requests.
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XSetInputFocus(display, app.window, RevertToParent, CurrentTime);
    }
    // Nothing here waits for a reply, so without the flush the request could stay in Xlib's
    // buffer.
    XFlush(display);
}

} // namespace lumera
