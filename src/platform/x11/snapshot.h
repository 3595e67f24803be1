// What the screen shows: the root window before our window draws, a daemon's stored screenshot, or a
// window's current content.
#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "common/image.h"

namespace norvello::x11 {

// The whole root window: every monitor of the X screen.
Image ReadRoot(Display* dpy);

// The rectangle (x, y, width, height) of a drawable whose pixels have the layout of `visual`; the parts
// outside the drawable stay black. Nothing when the server refuses (a window that is not viewable, a
// drawable that is gone).
std::optional<Image> ReadDrawable(Display* dpy, Drawable d, Visual* visual, int x, int y, int width,
                                  int height);

// The desktop screenshot that the screen-saver daemon stores on its window (property
// "_SCREENSAVER_SCREENSHOT", a Pixmap of the root's size), cut to the window's place and size.
std::optional<Image> ReadStoredScreenshot(Display* dpy, Window window, int width, int height);

}  // namespace norvello::x11
