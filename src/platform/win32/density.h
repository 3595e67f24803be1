// How dense the monitor is: its dots per inch, which ScaleForDpi (common/show_scale.h) turns into the
// scale at which art made for a 96-dpi screen keeps its size.
#pragma once

#include <windows.h>

#include "common/show_scale.h"

namespace norvello::win32 {

// The dots per inch of the monitor that holds most of `hwnd` (the program is per-monitor aware, so these
// are the monitor's own); on a system without per-window DPI, the system's.
UINT WindowDpi(HWND hwnd);

}  // namespace norvello::win32
