#include "korvane/backend.h"

namespace norvello {

BackendChoice ChooseBackend(const KorvaneOptions& options, bool wayland_named) {
  if (options.HackMode() || options.backend == DisplayBackend::kX11) return {Backend::kX11, false};
  if (options.backend == DisplayBackend::kWayland) return {Backend::kWayland, false};
  if (wayland_named) return {Backend::kWayland, true};
  return {Backend::kX11, false};
}

}  // namespace norvello
