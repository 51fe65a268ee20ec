/*
 * Grabs shortcut keys on the X root window and turns their presses into handler calls. Registering
 * takes one grab per lock state and records the key and the handler under the id; the native event
 * filter matches presses against those records and queues the call on the application object. The
 * same filter follows keyboard events to report layout changes. The filter is installed on the
 * first registration, so no press or layout change is seen before it.
 */
#include "platform/HotKeyCenter.h"

#include "platform/X11Keyboard.h"
#include "platform/X11Session.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <array>
#include <cstdlib>
#include <xcb/xcb.h>

namespace lumera {

namespace {

// Every combination of the lock modifiers, so a shortcut fires whatever lock key is lit.
std::array<std::uint16_t, 4> lockVariants(std::uint16_t numLock) {
    // With Lock as 2 and NumLock as 16 the variants are 0, 2, 16 and 18.
    return {0, XCB_MOD_MASK_LOCK, numLock, static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | numLock)};
}

// Releasing a variant this client does not hold is no error in X and leaves other clients' grabs
// alone, so this also clears up after a partly refused registration.
void ungrab(xcb_connection_t* connection, std::uint32_t root, std::uint8_t keycode,
            std::uint16_t modifiers, std::uint16_t numLock) {
    for (std::uint16_t lock : lockVariants(numLock))
        xcb_ungrab_key(connection, keycode, root, modifiers | lock);
    xcb_flush(connection);
}

} // namespace

HotKeyCenter& HotKeyCenter::shared() {
    static HotKeyCenter* center = new HotKeyCenter; // lives as long as the process
    return *center;
}

void HotKeyCenter::install() {
    installed = true;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installNativeEventFilter(this);
    if (Display* display = X11Session::display()) {
        int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
        int eventBase = 0;
        // Without the extension the event base stays at -1, and the filter skips its layout
        // branch.
        if (XkbQueryExtension(display, &opcode, &eventBase, &error, &major, &minor))
            xkbEventBase = eventBase;
    }
}

std::uint16_t HotKeyCenter::lockMask() const {
    return static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | X11Keyboard::numLockMask());
}

bool HotKeyCenter::registerKey(const KeyCombo& combo, std::uint32_t id, std::function<void()> handler) {
    if (!installed)
        install();
    // The old grab goes first, so a registration that then fails leaves the id with neither its
    // new nor its former shortcut.
    unregister(id);
    xcb_connection_t* connection = X11Session::connection();
    auto keycode = X11Keyboard::x11KeyCode(combo.keyCode);
    std::uint16_t modifiers = X11Keyboard::modifierMask(combo.modifiers);
    if (!connection || !keycode)
        return false;
    std::uint32_t root = X11Session::rootWindow();
    std::uint16_t numLock = X11Keyboard::numLockMask();
    bool refused = false;
    for (std::uint16_t lock : lockVariants(numLock)) {
        auto cookie = xcb_grab_key_checked(connection, 1, root, modifiers | lock, *keycode,
                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // The check waits for the server's answer, so a refusal is known before anything is
        // recorded.
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            refused = true;
            std::free(error);
        }
    }
    if (refused) {
        // Another client holds some variant: keep none, so the key behaves one way.
        ungrab(connection, root, *keycode, modifiers, numLock);
        return false;
    }
    refs[id] = Grab{*keycode, modifiers};
    handlers[id] = std::move(handler);
    return true;
}

void HotKeyCenter::unregister(std::uint32_t id) {
    auto ref = refs.find(id);
    if (ref != refs.end()) {
        // The variants are worked out again from the present NumLock mask, while the key code and
        // modifiers are those recorded at the grab.
        if (xcb_connection_t* connection = X11Session::connection())
            ungrab(connection, X11Session::rootWindow(), ref->second.keycode, ref->second.modifiers,
                   X11Keyboard::numLockMask());
        refs.erase(ref);
    }
    handlers.erase(id);
}

void HotKeyCenter::fire(std::uint32_t id) {
    auto handler = handlers.find(id);
    if (handler == handlers.end())
        return;
    auto run = handler->second; // the handler may re-register and replace itself
    run();
}

bool HotKeyCenter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client; without it the rest is the event's type.
    const std::uint8_t type = event->response_type & 0x7F;
    if (xkbEventBase >= 0 && type == xkbEventBase) {
        // Byte 1 of an XKB event is its kind: 0 new keyboard, 1 map, 2 state.
        // A state event carries the group at byte 13; only a new group renames keys.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(event);
        const std::uint8_t kind = bytes[1];
        bool renamed = kind <= 1;
        if (kind == 2) {
            // The first state event only records the group, as there is none to compare it with.
            // Later ones count only when the group differs, since pressing a modifier also sends
            // state events.
            renamed = lastGroup >= 0 && bytes[13] != lastGroup;
            lastGroup = bytes[13];
        }
        // The observer is copied into the queued call, so replacing it meanwhile does not disturb
        // that call.
        if (renamed && layoutObserver)
            QMetaObject::invokeMethod(QCoreApplication::instance(), [observer = layoutObserver] { observer(); },
                                      Qt::QueuedConnection);
        return false;
    }
    if (type != XCB_KEY_PRESS)
        return false;
    auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
    // The grabs are on the root window, so a press reported for another window is ordinary typing
    // and passes on to Qt.
    if (press->event != X11Session::rootWindow())
        return false;
    // Drops the lock bits and, above the low eight, the pointer buttons and the group. Ctrl+Alt
    // with NumLock at 16 arrives as 4 + 8 + 16 = 28 and becomes 12, the value recorded with the
    // grab.
    const std::uint16_t state = press->state & ~lockMask() & 0xFF;
    for (const auto& [id, grab] : refs) {
        if (grab.keycode == press->detail && grab.modifiers == state) {
            // Only the id travels with the queued call, so a shortcut unregistered before it runs
            // does nothing.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [id] { HotKeyCenter::shared().fire(id); },
                                      Qt::QueuedConnection);
            return true;
        }
    }
    return false;
}

} // namespace lumera
