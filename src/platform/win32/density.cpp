#include "platform/win32/density.h"

namespace norvello::win32 {

UINT WindowDpi(HWND hwnd) {
  // Looked up rather than imported: Windows before 10 has no GetDpiForWindow, and the program must still
  // start.
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  if (HMODULE user32 = GetModuleHandleW(L"user32.dll"); user32 != nullptr && hwnd != nullptr) {
    const auto get_dpi = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
    if (get_dpi != nullptr) {
      if (const UINT dpi = get_dpi(hwnd); dpi != 0) return dpi;
    }
  }
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return 0;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : 0;
}

}  // namespace norvello::win32
