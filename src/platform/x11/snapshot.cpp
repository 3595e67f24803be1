#include "platform/x11/snapshot.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <stdexcept>

#include "platform/x11/display.h"
#include "platform/x11/pixel_format.h"
#include "platform/x11/ximage_layout.h"

namespace norvello::x11 {

std::optional<Image> ReadDrawable(Display* dpy, Drawable d, Visual* visual, int x, int y, int width,
                                  int height) {
  Image out(width, height, kBlack);
  Window root_return;
  int dx, dy;
  unsigned int dw, dh, border, depth;
  ErrorTrap trap(dpy);
  if (!XGetGeometry(dpy, d, &root_return, &dx, &dy, &dw, &dh, &border, &depth) || trap.Failed())
    return std::nullopt;
  const Rect want{x, y, x + width, y + height};
  const Rect have = Intersect(want, Rect{0, 0, static_cast<int32_t>(dw), static_cast<int32_t>(dh)});
  if (have.Empty()) return out;
  // In strips, so that a large screen is never held twice.
  constexpr int32_t kStripRows = 64;
  for (int32_t top = have.Top; top < have.Bottom; top += kStripRows) {
    const int32_t rows = std::min(kStripRows, have.Bottom - top);
    XImage* img = XGetImage(dpy, d, have.Left, top, have.Width(), rows, AllPlanes, ZPixmap);
    if (img == nullptr || trap.Failed()) {
      if (img) XDestroyImage(img);
      return std::nullopt;
    }
    const PixelLayout layout = LayoutOf(*img, visual);
    if (!IsSupported(layout)) {
      XDestroyImage(img);
      throw std::runtime_error("the screen's pixel format is not supported (TrueColor is needed)");
    }
    ReadPixelsInto(layout, out, have.Left - x, top - y);
    XDestroyImage(img);
  }
  return out;
}

Image ReadRoot(Display* dpy) {
  const int screen = DefaultScreen(dpy);
  auto img = ReadDrawable(dpy, RootWindow(dpy, screen), DefaultVisual(dpy, screen), 0, 0,
                          DisplayWidth(dpy, screen), DisplayHeight(dpy, screen));
  if (!img) throw std::runtime_error("cannot read the screen");
  return std::move(*img);
}

std::optional<Image> ReadStoredScreenshot(Display* dpy, Window window, int width, int height) {
  ErrorTrap trap(dpy);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom prop = XInternAtom(dpy, "_SCREENSAVER_SCREENSHOT", False);
  const int status =
      XGetWindowProperty(dpy, window, prop, 0, 1, False, XA_PIXMAP, &type, &format, &count, &after, &data);
  Pixmap pixmap = None;
  if (status == Success && type == XA_PIXMAP && format == 32 && count == 1 && data != nullptr)
    pixmap = static_cast<Pixmap>(reinterpret_cast<unsigned long*>(data)[0]);
  if (data) XFree(data);
  if (pixmap == None || trap.Failed()) return std::nullopt;

  // The screenshot is of the whole root; the window shows the part at its own place.
  int wx = 0, wy = 0;
  Window child;
  const int screen = DefaultScreen(dpy);
  const Window root = RootWindow(dpy, screen);
  if (!XTranslateCoordinates(dpy, window, root, 0, 0, &wx, &wy, &child) || trap.Failed()) return std::nullopt;
  return ReadDrawable(dpy, pixmap, DefaultVisual(dpy, screen), wx, wy, width, height);
}

}  // namespace norvello::x11
