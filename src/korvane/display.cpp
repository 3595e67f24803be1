// The show on this build's window system: Wayland or X11 on Linux, as ChooseBackend says; the desktop on
// Windows; none in a build without a window system, which has only the recorder.
#include <cstdlib>
#include <iostream>

#include "korvane/run.h"

#if defined(_WIN32)
#include "korvane/win32/desktop.h"
#elif defined(KORVANE_LINUX_DISPLAY)
#include "korvane/backend.h"
#include "korvane/wayland/desktop.h"
#include "korvane/x11/desktop.h"
#endif

namespace norvello {

int RunOnDisplay(const KorvaneOptions& options, const ShowSettings& settings) {
#if defined(_WIN32)
  return RunOnWindows(options, settings);
#elif defined(KORVANE_LINUX_DISPLAY)
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const BackendChoice choice = ChooseBackend(options, wayland != nullptr && *wayland != '\0');
  if (choice.first == DisplayBackend::kWayland) {
    // A window to notify at the end has an X window number: it is reached through Xwayland.
    const WaylandRun run = RunOnWayland(options, settings, &SendCloseRequestOnX11);
    if (run.ran) return run.exit_code;
    if (!choice.x11_if_unavailable) {
      std::cerr << "Korvane: " << run.unavailable << '\n';
      return 1;
    }
    return RunOnX11(options, settings, run.unavailable);
  }
  return RunOnX11(options, settings);
#else
  (void)options, (void)settings;
  std::cerr << "Korvane: built without a window system; only --headless is available\n";
  return 2;
#endif
}

}  // namespace norvello
