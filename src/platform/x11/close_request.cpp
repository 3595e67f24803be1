#include "platform/x11/close_request.h"

#include <limits>

#include "platform/x11/display.h"

namespace norvello::x11 {

bool SendDeleteWindow(Display* dpy, uint64_t window_number) {
  // X resource ids are 29-bit numbers.
  if (window_number == 0 || window_number > 0x1FFFFFFF) return false;
  const auto window = static_cast<Window>(window_number);
  ErrorTrap trap(dpy);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(dpy, window, &attributes) || trap.Failed()) return false;

  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // No event mask: delivered to the window's own client, as a window manager's request is.
  XSendEvent(dpy, window, False, NoEventMask, &event);
  return !trap.Failed();
}

}  // namespace norvello::x11
