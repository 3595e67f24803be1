// X events as the saver logic sees them.
#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "platform/window.h"

namespace norvello::x11 {

struct EventAtoms {
  Atom wm_protocols = None;
  Atom wm_delete_window = None;
};

// The event for the logic, if `event` is one for it: input, a close request, a new size or the end of
// `window`. Exposure and mapping are the backend's own business and give nothing.
std::optional<WindowEvent> TranslateEvent(const XEvent& event, Window window, const EventAtoms& atoms);

}  // namespace norvello::x11
