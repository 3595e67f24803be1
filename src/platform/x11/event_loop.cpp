#include "platform/x11/event_loop.h"

#include <poll.h>

#include <cerrno>
#include <ctime>

namespace norvello::x11 {

namespace {

// Waits for the signal pipe, or the X connection when there is no `deadline`, at most until `deadline`
// (forever when there is none). While the timer runs the connection is read once a period: input waits
// at most a period, and the server's word that it has read a frame, which follows every frame, wakes
// nobody. True when a signal may have arrived meanwhile.
bool Wait(Display* dpy, int signal_fd, const X11SaverWindow::Clock::time_point* deadline) {
  pollfd fds[2] = {{signal_fd, POLLIN, 0}, {ConnectionNumber(dpy), POLLIN, 0}};
  const nfds_t watched = deadline != nullptr ? 1 : 2;
  timespec timeout{};
  timespec* tp = nullptr;
  if (deadline != nullptr) {
    const auto left = *deadline - X11SaverWindow::Clock::now();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    if (ns <= 0) return false;
    timeout.tv_sec = static_cast<time_t>(ns / 1000000000);
    timeout.tv_nsec = static_cast<long>(ns % 1000000000);
    tp = &timeout;
  }
  // EINTR (a signal) simply ends the wait.
  return ppoll(fds, watched, tp, nullptr) != 0 && (fds[0].revents != 0 || errno == EINTR);
}

}  // namespace

void RunEventLoop(X11SaverWindow& window, WindowClient& client, posix::SignalPipe& signals) {
  using Clock = X11SaverWindow::Clock;
  Display* dpy = window.dpy();
  client.OnShow(window);
  window.Map();
  // Every system call counts at a hundred periods a second: the signal pipe is read only when the wait
  // saw it stir, the connection once a period.
  bool signal_seen = true;
  // Xlib reads the connection on every flush as well: a flush is made only when there is something to
  // send.
  unsigned long sent_before = 0;
  const auto flush = [&] {
    if (NextRequest(dpy) == sent_before) return;
    XFlush(dpy);
    sent_before = NextRequest(dpy);
  };
  while (!window.closing() && !(signal_seen && signals.Arrived())) {
    // One read of the connection; then what it brought, and whatever the handlers' round trips bring.
    if (XEventsQueued(dpy, QueuedAfterFlush) > 0) {
      while (!window.closing() && XEventsQueued(dpy, QueuedAlready) > 0) {
        XEvent event;
        XNextEvent(dpy, &event);
        if (const auto e = window.Handle(event)) {
          window.SettleFrames();
          client.OnEvent(window, *e);
        }
      }
    }
    if (window.closing()) break;
    if (window.timer_enabled()) {
      const auto now = Clock::now();
      if (now >= window.next_tick()) {
        // Frames are presented without waiting; the logic draws into their memory only once the
        // server has read them.
        window.SettleFrames();
        client.OnTimer(window);
        window.ScheduleNextTick(Clock::now());
        // Events that Xlib read meanwhile are taken at once; the connection itself waits for the
        // next period.
        if (XEventsQueued(dpy, QueuedAlready) > 0) continue;
      }
      const auto deadline = window.next_tick();
      flush();
      signal_seen = Wait(dpy, signals.fd(), &deadline);
    } else {
      flush();
      signal_seen = Wait(dpy, signals.fd(), nullptr);
    }
  }
  window.SettleFrames();
  client.OnClose(window);
}

}  // namespace norvello::x11
