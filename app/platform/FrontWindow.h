#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace lumera {

// The application in front, as the X server knows it: the active window (or, without a
// window manager, the focused one), the process that drew it and its class name.
struct FrontApp {
    std::uint32_t window = 0;   // the client window, below any frame
    std::uint32_t topLevel = 0; // its ancestor just below the root
    std::optional<std::int64_t> pid;
    QString name;        // the class name, as docks show it ("XTerm", "Firefox")
    QString windowClass; // the instance name ("xterm", "Navigator")

    // A terminal reads Ctrl+C as an interrupt for the program running in it.
    bool isTerminal() const;

    friend bool operator==(const FrontApp&, const FrontApp&) = default;
};

namespace FrontWindow {

std::optional<FrontApp> current();
// The ancestor of `window` just below the root (the window itself when it is one).
std::uint32_t topLevel(std::uint32_t window);
// Whether the current owner of the PRIMARY selection belongs to `app`.
bool ownsPrimary(const FrontApp& app);
// Asks the window manager (or, without one, the server) to put `app` in front again.
void activate(const FrontApp& app);
// Whether the class names one of the terminal emulators.
bool isTerminalClass(const QString& name);

} // namespace FrontWindow

} // namespace lumera
