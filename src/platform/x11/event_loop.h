// The loop that drives the saver logic on X11: it owns the waiting, the logic never sleeps.
#pragma once

#include "platform/window.h"
#include "platform/x11/saver_window.h"
#include "platform/x11/signals.h"

namespace norvello::x11 {

// OnShow, then the window appears; then every X event and every 10 ms timer period in turn until the
// logic closes the window, its owner destroys it, or a signal arrives; then OnClose. Between periods
// the loop waits in poll() on the X connection and the signal pipe.
void RunEventLoop(X11SaverWindow& window, WindowClient& client, SignalPipe& signals);

}  // namespace norvello::x11
