// The close request Korvane sends, at its end, to the window named on its command line.
#pragma once

#include <cstdint>

namespace norvello::win32 {

// Posts WM_CLOSE to the window whose handle is the number, as the system's close box asks a window to
// close. False, and nothing sent, when the number names no window.
bool PostCloseRequest(uint64_t window_number);

}  // namespace norvello::win32
