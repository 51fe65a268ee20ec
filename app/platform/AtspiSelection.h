#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace lumera {

// The text selected in the focused element of a process, read through the desktop's
// accessibility bus (AT-SPI). Each request gives up after a second.
namespace AtspiSelection {

// Whether the accessibility bus is switched on for this session.
bool enabled();
// Switches it on, so that applications started afterwards expose their text.
void enable();
// The focused element's selections of `pid`, joined by line breaks; none without one.
std::optional<QString> selectedText(std::int64_t pid);

} // namespace AtspiSelection

} // namespace lumera
