// The end-to-end tests' change of the screens under Wine, whose Xvfb has one fixed size: sets the primary
// screen's current mode again with CDS_RESET, after which the system tells every top-level window that the
// screens changed (WM_DISPLAYCHANGE), as it does when a screen is added, taken away or resized. Exit code 1
// when the system refused.
#include <windows.h>

#include <cstdio>

int main() {
  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  if (!EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode)) {
    std::fprintf(stderr, "display_change: cannot read the current mode\n");
    return 1;
  }
  mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
  const LONG result = ChangeDisplaySettingsExW(nullptr, &mode, nullptr, CDS_RESET, nullptr);
  if (result != DISP_CHANGE_SUCCESSFUL) {
    std::fprintf(stderr, "display_change: ChangeDisplaySettingsEx gave %ld\n", result);
    return 1;
  }
  std::printf("set %lux%lu again\n", mode.dmPelsWidth, mode.dmPelsHeight);
  return 0;
}
