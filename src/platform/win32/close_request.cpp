#include "platform/win32/close_request.h"

#include <windows.h>

namespace norvello::win32 {

bool PostCloseRequest(uint64_t window_number) {
  // Window handles are 32-bit values, even in a 64-bit process.
  if (window_number == 0 || window_number > 0xFFFFFFFFu) return false;
  const HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(window_number));
  if (!IsWindow(window)) return false;
  // Posted, not sent: a window that does not answer cannot hold our end up.
  return PostMessageW(window, WM_CLOSE, 0, 0) != 0;
}

}  // namespace norvello::win32
