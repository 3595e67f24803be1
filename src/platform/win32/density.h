// How dense the monitor is: the scale at which art made for a 96-dpi screen keeps its size.
#pragma once

#include <windows.h>

#include <cstdint>

namespace norvello::win32 {

// round(dpi / 96), never below 1 (0: unknown, gives 1). 144 dpi (150 %) gives 2, as Xft.dpi does on X11.
int32_t ScaleForDpi(UINT dpi);

// The dots per inch of the monitor that holds most of `hwnd` (the program is per-monitor aware, so these
// are the monitor's own); on a system without per-window DPI, the system's.
UINT WindowDpi(HWND hwnd);

}  // namespace norvello::win32
