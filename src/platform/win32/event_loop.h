// The loop that drives the saver logic on Win32: it owns the waiting, the logic never sleeps.
#pragma once

#include <cstdint>

#include "platform/win32/saver_window.h"
#include "platform/window.h"

namespace norvello::win32 {

// OnShow, then the window appears; then every message and every 10 ms timer period in turn until the
// logic closes the window, it is destroyed, or the thread is told to quit; then OnClose. Between periods
// the loop waits in MsgWaitForMultipleObjectsEx on the timer and the message queue.
void RunEventLoop(Win32SaverWindow& window, WindowClient& client);

}  // namespace norvello::win32
