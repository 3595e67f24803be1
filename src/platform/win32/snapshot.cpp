/*
 * Measures the virtual screen and copies a rectangle of it into an Image, by way of a temporary
 * DibSurface that GDI can draw into.
 */
#include "platform/win32/snapshot.h"

#include <stdexcept>

#include "platform/win32/surface.h"

namespace norvello::win32 {

RECT VirtualScreen() {
  RECT r;
  r.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  r.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  // With a monitor to the left of the primary, left may be -1920; a width of 3840 then gives right
  // = 1920.
  r.right = r.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  r.bottom = r.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  return r;
}

Image CaptureScreen(const RECT& area) {
  const int32_t width = area.right - area.left;
  const int32_t height = area.bottom - area.top;
  if (width <= 0 || height <= 0) throw std::runtime_error("the screen has no size");
  DibSurface surface(width, height);
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) throw std::runtime_error("cannot read the screen");
  // CAPTUREBLT takes layered windows too: what the user sees, not only the ordinary windows.
  const BOOL copied =
      BitBlt(surface.dc(), 0, 0, width, height, screen, area.left, area.top, SRCCOPY | CAPTUREBLT);
  // Released before the result is tested, so that the throw does not leak it.
  ReleaseDC(nullptr, screen);
  if (!copied) throw std::runtime_error("cannot read the screen");
  GdiFlush();
  return surface.ToImage();
}

}  // namespace norvello::win32
