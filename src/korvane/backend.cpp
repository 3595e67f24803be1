/*
 * Picks the window system by tests in a fixed order, where only a Wayland choice that nobody
 * forced carries the X11 fallback.
 */
#include "korvane/backend.h"

namespace norvello {

BackendChoice ChooseBackend(const KorvaneOptions& options, bool wayland_named) {
  if (options.HackMode() || options.backend == DisplayBackend::kX11) return {DisplayBackend::kX11, false};
  if (options.backend == DisplayBackend::kWayland) return {DisplayBackend::kWayland, false};
  if (wayland_named) return {DisplayBackend::kWayland, true};
  return {DisplayBackend::kX11, false};
}

}  // namespace norvello
