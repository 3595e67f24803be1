#include "platform/x11/cursor.h"

namespace norvello::x11 {

Cursor CreateEmptyCursor(Display* dpy, Window window) {
  static const char kNoBits[1] = {0};
  const Pixmap bits = XCreateBitmapFromData(dpy, window, kNoBits, 1, 1);
  XColor black{};
  // The mask is empty too, so no pixel of the cursor is drawn.
  const Cursor cursor = XCreatePixmapCursor(dpy, bits, bits, &black, &black, 0, 0);
  XFreePixmap(dpy, bits);
  return cursor;
}

}  // namespace norvello::x11
