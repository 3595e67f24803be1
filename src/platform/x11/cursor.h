// The empty cursor that hides the pointer over the saver window.
#pragma once

#include <X11/Xlib.h>

namespace norvello::x11 {

// A 1 x 1 cursor with nothing drawn; free it with XFreeCursor.
Cursor CreateEmptyCursor(Display* dpy, Window window);

}  // namespace norvello::x11
