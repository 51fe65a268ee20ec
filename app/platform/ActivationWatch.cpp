/*
 * Watches the X root window for changes of the active window property and then queues a call to
 * each registered observer. The first start() with a display subscribes to the root's property
 * events and installs one shared filter; later calls only add an observer to it.
 */
#include "platform/ActivationWatch.h"

#include "platform/X11Session.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <X11/Xlib.h>
#include <vector>
#include <xcb/xcb.h>

namespace lumera {

namespace {

class Watch : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        // The event type tells what the message points to, so the cast below holds only after this
        // check.
        if (eventType != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        // The top bit marks events sent by another client and is masked off before comparing.
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
        auto* changed = reinterpret_cast<xcb_property_notify_event_t*>(event);
        if (changed->window != root || changed->atom != active) return false;
        // Told later, never inside the event stream.
        for (const auto& observer : observers)
            QMetaObject::invokeMethod(QCoreApplication::instance(), observer, Qt::QueuedConnection);
        // False lets the event go on to Qt and other filters.
        return false;
    }

    bool installed = false;
    std::uint32_t root = 0;
    std::uint32_t active = 0;
    std::vector<std::function<void()>> observers;
};

Watch& watch() {
    // Static because Qt keeps a plain pointer to the filter, which must outlive start().
    static Watch shared;
    return shared;
}

} // namespace

void ActivationWatch::start(std::function<void()> activated) {
    Display* display = X11Session::display();
    xcb_connection_t* connection = X11Session::connection();
    // Returns before storing anything, so a later call with a display still does the full setup.
    if (!display || !connection) return;
    Watch& shared = watch();
    shared.observers.push_back(std::move(activated));
    if (shared.installed) return;
    shared.installed = true;
    shared.root = X11Session::rootWindow();
    shared.active = std::uint32_t(XInternAtom(display, "_NET_ACTIVE_WINDOW", False));
    // Added to what this client already hears from the root, so Qt's own events stay.
    auto cookie = xcb_get_window_attributes(connection, shared.root);
    if (auto* attributes = xcb_get_window_attributes_reply(connection, cookie, nullptr)) {
        const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
        free(attributes);
        xcb_change_window_attributes(connection, shared.root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection);
    }
    QCoreApplication::instance()->installNativeEventFilter(&shared);
}

} // namespace lumera
