// The Wayland window's loop: a periodic timer of its own (timerfd), the compositor's connection and the
// signal pipe, one poll.
#pragma once

#include "platform/posix/signals.h"
#include "platform/wayland/saver_window.h"

namespace norvello::wayland {

// Shows the window, runs the client until the window closes or a signal arrives, then OnClose. Throws
// when the compositor does not place the window or the connection breaks before the show is up.
void RunEventLoop(WaylandSaverWindow& window, WindowClient& client, posix::SignalPipe& signals);

}  // namespace norvello::wayland
