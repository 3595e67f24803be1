// The window system a show runs on, chosen in one place, and the run on it.
#pragma once

#include "korvane/options.h"
#include "korvane/show.h"

namespace norvello {

enum class Backend { kX11, kWayland };

struct BackendChoice {
  Backend first = Backend::kX11;
  // Where the first is unavailable (no compositor, or one without what the show needs), X11 instead.
  bool x11_if_unavailable = false;
};

// Wayland where `wayland_named` (WAYLAND_DISPLAY is set) and nothing asks otherwise, X11 behind it;
// --backend forces one; a hack draws into an X window.
BackendChoice ChooseBackend(const KorvaneOptions& options, bool wayland_named);

// Runs the show on this platform's window system until it ends; returns the exit code.
int RunOnDisplay(const KorvaneOptions& options, const ShowSettings& settings);

}  // namespace norvello
