// The loop that drives the saver logic on X11: it owns the waiting, the logic never sleeps.
#pragma once

#include "platform/window.h"
#include "platform/x11/saver_window.h"
#include "platform/posix/signals.h"

namespace norvello::x11 {

// OnShow, then the window appears; then every X event and every 10 ms timer period in turn until the
// logic closes the window, its owner destroys it, or a signal arrives; then OnClose. While the timer runs
// the loop sleeps until the next period or a signal and reads the X connection once a period; with the
// timer off it waits on the connection as well.
void RunEventLoop(X11SaverWindow& window, WindowClient& client, posix::SignalPipe& signals);

}  // namespace norvello::x11
