// What the screen shows: every monitor of the virtual screen, read before our window draws anything.
#pragma once

#include <windows.h>

#include "common/image.h"

namespace norvello::win32 {

// The virtual screen, the bounding rectangle of all monitors, in physical pixels when the process is
// aware of each monitor's scale (its manifest says so). Its left and top may be negative.
RECT VirtualScreen();

// The screen's pixels inside `area` (screen coordinates), through the screen's device context; throws
// std::runtime_error when the system refuses.
Image CaptureScreen(const RECT& area);

}  // namespace norvello::win32
