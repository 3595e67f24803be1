// Which window messages reach the saver logic, and as what.
#include <gtest/gtest.h>
#include <windowsx.h>

#include "platform/win32/events.h"

namespace norvello::win32 {
namespace {

struct MessageCase {
  const char* name;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  std::optional<WindowEvent> expected;
};

// Positions as the system packs them: x in the low word, y in the high word, both signed.
LPARAM At(int x, int y) {
  return static_cast<LPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                             (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}

bool Same(const std::optional<WindowEvent>& a, const std::optional<WindowEvent>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return a->kind == b->kind && a->x == b->x && a->y == b->y;
}

TEST(PlatformWin32Events, EachMessageGivesItsEventOrNone) {
  const MessageCase cases[] = {
      {"a letter", WM_KEYDOWN, 'A', 0, WindowEvent::Key()},
      {"shift alone", WM_KEYDOWN, VK_SHIFT, 0, WindowEvent::Key()},
      {"alt, a system key", WM_SYSKEYDOWN, VK_MENU, 0, WindowEvent::Key()},
      {"F10, a system key", WM_SYSKEYDOWN, VK_F10, 0, WindowEvent::Key()},
      {"left button", WM_LBUTTONDOWN, MK_LBUTTON, At(10, 20), WindowEvent::Button(10, 20)},
      {"right button", WM_RBUTTONDOWN, MK_RBUTTON, At(1919, 1079), WindowEvent::Button(1919, 1079)},
      {"middle button", WM_MBUTTONDOWN, MK_MBUTTON, At(0, 0), WindowEvent::Button(0, 0)},
      {"side button", WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON1), At(5, 6), WindowEvent::Button(5, 6)},
      {"a move", WM_MOUSEMOVE, 0, At(300, 200), WindowEvent::Motion(300, 200)},
      // Over a window wider than 32767 pixels the position wraps; left of it, it is negative.
      {"a move left of the window", WM_MOUSEMOVE, 0, At(-3, 40), WindowEvent::Motion(-3, 40)},
      {"the close box", WM_CLOSE, 0, 0, WindowEvent::Close()},
      {"the window's end", WM_DESTROY, 0, 0, WindowEvent::Destroyed()},
      // The screens changed under the window: 32 bits a pixel, 1280 x 1024.
      {"a change of the screens", WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 1024), WindowEvent::Close()},
      {"a key let go", WM_KEYUP, 'A', 0, std::nullopt},
      {"a button let go", WM_LBUTTONUP, 0, At(10, 20), std::nullopt},
      {"a character", WM_CHAR, 'a', 0, std::nullopt},
      {"painting", WM_PAINT, 0, 0, std::nullopt},
      {"the cursor's shape", WM_SETCURSOR, 0, HTCLIENT, std::nullopt},
      {"the wheel turned up", WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), At(1, 1), WindowEvent::Button(1, 1)},
      {"the wheel turned down", WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), At(7, 8),
       WindowEvent::Button(7, 8)},
      {"the wheel tilted", WM_MOUSEHWHEEL, MAKEWPARAM(0, WHEEL_DELTA), At(2, 3), WindowEvent::Button(2, 3)},
  };
  for (const MessageCase& c : cases) {
    const auto got = EventOf(c.message, c.wparam, c.lparam);
    EXPECT_TRUE(Same(got, c.expected)) << c.name;
  }
}

}  // namespace
}  // namespace norvello::win32
