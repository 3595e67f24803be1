#include "platform/win32/events.h"

#include <windowsx.h>

namespace norvello::win32 {

std::optional<WindowEvent> EventOf(UINT message, WPARAM wparam, LPARAM lparam) {
  (void)wparam;
  switch (message) {
    // Alt and F10 arrive as system keys; they end the show like any other.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      return WindowEvent::Key();
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
      return WindowEvent::Button(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
    // The wheel is a button on X11 and ends the show there; here it comes as its own message, with the
    // position in screen coordinates, which the button rule does not use.
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      return WindowEvent::Button(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
    case WM_MOUSEMOVE:
      return WindowEvent::Motion(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
    case WM_CLOSE:
      return WindowEvent::Close();
    // A screen added, taken away or given another size: the window and the snapshot no longer match the
    // screens, so the show ends rather than leave a part covered or a part bare.
    case WM_DISPLAYCHANGE:
      return WindowEvent::Close();
    case WM_DESTROY:
      return WindowEvent::Destroyed();
    default:
      return std::nullopt;
  }
}

}  // namespace norvello::win32
