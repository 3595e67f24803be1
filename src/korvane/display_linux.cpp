// The show on Linux: Wayland or X11, as ChooseBackend says.
#include <cstdlib>
#include <iostream>

#include "korvane/backend.h"
#include "korvane/wayland/desktop.h"
#include "korvane/x11/desktop.h"

namespace norvello {

int RunOnDisplay(const KorvaneOptions& options, const ShowSettings& settings) {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const BackendChoice choice = ChooseBackend(options, wayland != nullptr && *wayland != '\0');
  if (choice.first == Backend::kWayland) {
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
}

}  // namespace norvello
