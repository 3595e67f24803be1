// Window messages as the saver logic sees them.
#pragma once

#include <windows.h>

#include <optional>

#include "platform/window.h"

namespace norvello::win32 {

// The event for the logic, if the message is one for it: a key, a button, the pointer's move (client
// coordinates), a close request (a change of the screens among them) or the end of the window. Painting, activation and the rest are the
// backend's own business and give nothing.
std::optional<WindowEvent> EventOf(UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace norvello::win32
