#pragma once

#include "platform/KeyCombo.h"

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>
#include <map>

namespace lumera {

// The registry of global shortcuts: each is a passive grab of its key on the X root
// window, taken once for every NumLock and CapsLock state so a lit lock key does not
// swallow it. A press is seen in Qt's native event stream and its handler runs later on
// the main thread, never inside the event filter. Main thread only.
class HotKeyCenter : public QAbstractNativeEventFilter {
public:
    static HotKeyCenter& shared();

    // Replaces the id's registration; false (and no registration) when the key cannot
    // be grabbed, for instance because another client holds it.
    bool registerKey(const KeyCombo& combo, std::uint32_t id, std::function<void()> handler);
    void unregister(std::uint32_t id);
    // Runs the id's handler now; an id without one does nothing.
    void fire(std::uint32_t id);

    bool isRegistered(std::uint32_t id) const { return handlers.contains(id); }
    // Called when the keyboard layout or group changes (key names follow it).
    void onLayoutChange(std::function<void()> observer) { layoutObserver = std::move(observer); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Grab {
        std::uint8_t keycode = 0;
        std::uint16_t modifiers = 0;
    };

    HotKeyCenter() = default;
    void install();
    std::uint16_t lockMask() const;

    std::map<std::uint32_t, std::function<void()>> handlers;
    std::map<std::uint32_t, Grab> refs;
    std::function<void()> layoutObserver;
    bool installed = false;
    int xkbEventBase = -1;
    int lastGroup = -1;
};

} // namespace lumera
