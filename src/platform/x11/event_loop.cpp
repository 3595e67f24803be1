#include "platform/x11/event_loop.h"

#include <poll.h>

#include <cerrno>
#include <ctime>

namespace norvello::x11 {

namespace {

// Waits for the X connection or the signal pipe, at most until `deadline` (forever when there is none).
void Wait(Display* dpy, int signal_fd, const X11SaverWindow::Clock::time_point* deadline) {
  pollfd fds[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {signal_fd, POLLIN, 0}};
  timespec timeout{};
  timespec* tp = nullptr;
  if (deadline != nullptr) {
    const auto left = *deadline - X11SaverWindow::Clock::now();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    if (ns <= 0) return;
    timeout.tv_sec = static_cast<time_t>(ns / 1000000000);
    timeout.tv_nsec = static_cast<long>(ns % 1000000000);
    tp = &timeout;
  }
  ppoll(fds, 2, tp, nullptr);  // EINTR (a signal) simply ends the wait
}

}  // namespace

void RunEventLoop(X11SaverWindow& window, WindowClient& client, SignalPipe& signals) {
  using Clock = X11SaverWindow::Clock;
  Display* dpy = window.dpy();
  client.OnShow(window);
  window.Map();
  while (!window.closing() && !signals.Arrived()) {
    // Xlib may already hold events read during an earlier round trip: take those before waiting.
    while (!window.closing() && XPending(dpy) > 0) {
      XEvent event;
      XNextEvent(dpy, &event);
      if (const auto e = window.Handle(event)) client.OnEvent(window, *e);
    }
    if (window.closing() || signals.Arrived()) break;
    if (window.timer_enabled()) {
      const auto now = Clock::now();
      if (now >= window.next_tick()) {
        client.OnTimer(window);
        window.RetryGrabs();
        window.ScheduleNextTick(Clock::now());
        continue;
      }
      const auto deadline = window.next_tick();
      XFlush(dpy);
      Wait(dpy, signals.fd(), &deadline);
    } else {
      XFlush(dpy);
      Wait(dpy, signals.fd(), nullptr);
    }
  }
  client.OnClose(window);
}

}  // namespace norvello::x11
