#include "platform/X11Session.h"

#include <QGuiApplication>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace lumera::X11Session {

namespace {
QNativeInterface::QX11Application* x11() {
    if (!qGuiApp)
        return nullptr;
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
}
} // namespace

Display* display() {
    auto* native = x11();
    return native ? native->display() : nullptr;
}

xcb_connection_t* connection() {
    auto* native = x11();
    return native ? native->connection() : nullptr;
}

std::uint32_t rootWindow() {
    Display* shown = display();
    return shown ? static_cast<std::uint32_t>(DefaultRootWindow(shown)) : 0;
}

} // namespace lumera::X11Session
