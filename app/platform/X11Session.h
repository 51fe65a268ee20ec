#pragma once

#include <cstdint>

typedef struct _XDisplay Display;
typedef struct xcb_connection_t xcb_connection_t;

namespace lumera {

// The application's own connection to the X server, shared with Qt; none when the
// application runs on another platform (offscreen, Wayland).
namespace X11Session {

Display* display();
xcb_connection_t* connection();
std::uint32_t rootWindow();

} // namespace X11Session

} // namespace lumera
