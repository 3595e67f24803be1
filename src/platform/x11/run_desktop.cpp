// Korvane on an X display: the saver window of its own, or a hack in a screen-saver daemon's window.
#include <cstdlib>
#include <iostream>

#include "display/desktop.h"
#include "display/scr_form.h"
#include "display/show.h"
#include "platform/command_line.h"
#include "platform/show_port.h"
#include "platform/x11/display.h"
#include "platform/x11/event_loop.h"
#include "platform/x11/saver_window.h"
#include "platform/x11/signals.h"

namespace norvello {

namespace {

// The hack's window: --window-id, else the daemon's XSCREENSAVER_WINDOW, else the root.
Window HackWindow(Display* dpy, const DesktopCommandLine& cl) {
  if (cl.window_id) return static_cast<Window>(*cl.window_id);
  if (const char* env = std::getenv("XSCREENSAVER_WINDOW"); env != nullptr && *env != '\0') {
    if (const auto number = ParseWindowNumber(env); number && *number != 0)
      return static_cast<Window>(*number);
    std::cerr << "Korvane: XSCREENSAVER_WINDOW=\"" << env << "\" names no window; drawing on the root\n";
  }
  return DefaultRootWindow(dpy);
}

}  // namespace

int RunDesktop(int argc, char** argv) {
  DesktopCommandLine cl;
  try {
    cl = ParseDesktopCommandLine(argc, argv);
  } catch (const CommandLineError& e) {
    std::cerr << e.what() << '\n';
    return 2;
  }
  if (cl.help) {
    std::cout << "usage: " << DesktopUsage() << '\n';
    return 0;
  }
  try {
    // From here on SIGTERM, SIGINT and SIGHUP end the show through its close path.
    x11::SignalPipe signals;

    ShowSettings settings;
    settings.ships = cl.ships;
    settings.shield = cl.shield;
    settings.frames_fallback_dir = ProgramFolder();
    settings.full_redraw = cl.full_redraw;
    ScrFormOptions options;
    options.argument1 = cl.argument1;
    options.hack_mode = cl.HackMode();
    options.seed = cl.seed;
    // The world's start-up comes before any window.
    TScrForm form(
        options, [settings] { return MakeShowPort(settings); }, &SeedFromClock, std::cerr);

    x11::XDisplay display;
    {
      x11::WindowTarget target;
      target.topmost = form.Topmost();
      if (form.HackMode()) target.foreign = HackWindow(display.get(), cl);
      x11::X11SaverWindow window(display, target);
      if (signals.Arrived()) return 0;
      x11::RunEventLoop(window, form, signals);
    }  // the screen is given back here, before any message
    if (form.ExitCode() != 0) std::cerr << "Korvane: " << form.ExitMessage() << '\n';
    return form.ExitCode();
  } catch (const std::exception& e) {
    std::cerr << "Korvane: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace norvello
