// The close request Korvane sends, at its end, to the window named on its command line.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

namespace norvello::x11 {

// Sends WM_DELETE_WINDOW (a WM_PROTOCOLS client message) to the window and waits until the server has
// delivered it. False, and nothing sent, when the number names no window.
bool SendDeleteWindow(Display* dpy, uint64_t window_number);

}  // namespace norvello::x11
