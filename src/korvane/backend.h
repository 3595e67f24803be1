// The window system a show runs on on Linux, chosen in one place.
#pragma once

#include "korvane/options.h"

namespace norvello {

struct BackendChoice {
  DisplayBackend first = DisplayBackend::kX11;  // never kAuto
  // Where the first is unavailable (no compositor, or one without what the show needs), X11 instead.
  bool x11_if_unavailable = false;
};

// Wayland where `wayland_named` (WAYLAND_DISPLAY is set) and nothing asks otherwise, X11 behind it;
// --backend forces one; a hack draws into an X window.
BackendChoice ChooseBackend(const KorvaneOptions& options, bool wayland_named);

}  // namespace norvello
