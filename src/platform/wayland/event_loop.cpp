#include "platform/wayland/event_loop.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace norvello::wayland {

void RunEventLoop(WaylandSaverWindow& window, WindowClient& client, posix::SignalPipe& signals) {
  Connection& connection = window.connection();
  client.OnShow(window);
  window.Map();
  // While the timer runs the compositor's connection is read once a period, with the tick: input waits at
  // most a period, and the compositor's word that it has shown a frame or released a buffer, which
  // follows every frame, wakes nobody.
  bool signal_seen = true;
  try {
    while (!window.closing() && !(signal_seen && signals.Arrived())) {
      window.DeliverEvents(client);
      if (window.closing()) break;
      const bool ticking = window.timer_enabled();
      pollfd fds[3] = {{signals.fd(), POLLIN, 0},
                       {window.timer_fd(), POLLIN, 0},
                       {wl_display_get_fd(connection.display()), POLLIN, 0}};
      wl_display_flush(connection.display());
      const int ready = poll(fds, ticking ? 2 : 3, -1);
      signal_seen = fds[0].revents != 0 || (ready < 0 && errno == EINTR);
      if (!ticking) {
        if (fds[2].revents != 0) connection.Dispatch(0);
        continue;
      }
      if (fds[1].revents == 0) continue;
      uint64_t periods = 0;
      // A late period is not made up for: however many passed, one tick.
      if (read(window.timer_fd(), &periods, sizeof periods) != sizeof periods) continue;
      connection.Dispatch(0);
      window.DeliverEvents(client);
      if (window.closing()) break;
      client.OnTimer(window);
      window.CommitFrames();
    }
  } catch (const Unavailable&) {
    // The compositor is gone, and with it every surface: nothing is left to give back.
    window.Close();
  }
  client.OnClose(window);
}

}  // namespace norvello::wayland
