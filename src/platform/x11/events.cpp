/*
 * Maps one X event to at most one event for the saver logic, keeping no state and making no X
 * calls; X11SaverWindow::Handle ends here after updating its own size and flags.
 */
#include "platform/x11/events.h"

namespace norvello::x11 {

std::optional<WindowEvent> TranslateEvent(const XEvent& event, Window window, const EventAtoms& atoms) {
  using Kind = WindowEvent::Kind;
  switch (event.type) {
    case KeyPress:
      return WindowEvent{Kind::Key, 0, 0};
    case ButtonPress:
      return WindowEvent{Kind::Button, event.xbutton.x, event.xbutton.y};
    case MotionNotify:
      return WindowEvent{Kind::Motion, event.xmotion.x, event.xmotion.y};
    case ClientMessage:
      // WM_PROTOCOLS messages serve several protocols, told apart by the first data item, which is
      // read as a long only when the format is 32.
      if (event.xclient.window == window && event.xclient.message_type == atoms.wm_protocols &&
          event.xclient.format == 32 && static_cast<Atom>(event.xclient.data.l[0]) == atoms.wm_delete_window)
        return WindowEvent{Kind::Close, 0, 0};
      return std::nullopt;
    case ConfigureNotify:
      if (event.xconfigure.window != window) return std::nullopt;
      return WindowEvent::Resize(event.xconfigure.width, event.xconfigure.height);
    case DestroyNotify:
      if (event.xdestroywindow.window != window) return std::nullopt;
      return WindowEvent{Kind::Destroyed, 0, 0};
    default:
      return std::nullopt;
  }
}

}  // namespace norvello::x11
