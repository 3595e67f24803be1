#include "korvane/x11/desktop.h"

#include <cstdlib>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "korvane/run.h"
#include "show/saver.h"
#include "platform/x11/close_request.h"
#include "platform/x11/display.h"
#include "platform/x11/event_loop.h"
#include "platform/x11/saver_window.h"
#include "platform/posix/signals.h"

namespace norvello {

namespace {

// The hack's window: --window-id, else the daemon's XSCREENSAVER_WINDOW, else the root.
Window HackWindow(Display* dpy, const KorvaneOptions& options) {
  if (options.window_id) return static_cast<Window>(*options.window_id);
  if (const char* env = std::getenv("XSCREENSAVER_WINDOW"); env != nullptr && *env != '\0') {
    if (const auto number = ParseWindowNumber(env); number && *number != 0)
      return static_cast<Window>(*number);
    std::cerr << "Korvane: XSCREENSAVER_WINDOW=\"" << env << "\" names no window; drawing on the root\n";
  }
  return DefaultRootWindow(dpy);
}

}  // namespace

bool SendCloseRequestOnX11(uint64_t window_number) {
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) return false;
  const bool sent = x11::SendDeleteWindow(dpy, window_number);
  XCloseDisplay(dpy);
  return sent;
}

int RunOnX11(const KorvaneOptions& options, const ShowSettings& settings, const std::string& instead_of) {
  return RunShow({options, settings, std::cerr, ReportOn(std::cerr)}, [&](Saver& saver) -> std::optional<int> {
    // From here on SIGTERM, SIGINT and SIGHUP end the show through its close path.
    posix::SignalPipe signals;
    std::optional<x11::XDisplay> opened;
    try {
      opened.emplace();
    } catch (const std::runtime_error& e) {
      if (instead_of.empty()) throw;
      throw std::runtime_error(instead_of + ", and " + e.what());
    }
    x11::XDisplay& display = *opened;
    if (!instead_of.empty()) std::cerr << "Korvane: " << instead_of << "; the show runs on X11\n";
    x11::WindowTarget target;
    target.topmost = saver.Topmost();
    if (saver.HackMode()) target.foreign = HackWindow(display.get(), options);
    x11::X11SaverWindow window(display, target);
    // The screen-saver daemon sends SIGTERM and wants the hack gone at once, ended by that signal,
    // while the server is often busy giving the desktop back. Its window is its own business, and the
    // kernel and the server clean up after a closed connection, so in that window a signal simply
    // ends the process: no round trip to wait for, no layers to free. The bare root still needs its
    // background back, through the close path.
    if (saver.HackMode() && !window.OnRoot()) signals.EndAtOnceFromNow();
    if (signals.Arrived()) {
      if (saver.HackMode()) signals.Reraise();
      return 0;
    }
    x11::RunEventLoop(window, saver, signals);
    if (saver.HackMode() && signals.Arrived()) {
      window.LeaveForeignWindow();
      signals.Reraise();
    }
    return std::nullopt;  // the window, and with it the screen, is given back on the way out
  });
}

}  // namespace norvello
