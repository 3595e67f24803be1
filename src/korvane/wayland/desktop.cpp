#include "korvane/wayland/desktop.h"

#include <iostream>
#include <new>
#include <optional>

#include "korvane/saver.h"
#include "platform/posix/signals.h"
#include "platform/wayland/connection.h"
#include "platform/wayland/event_loop.h"
#include "platform/wayland/saver_window.h"

namespace norvello {

WaylandRun RunOnWayland(const KorvaneOptions& options, const ShowSettings& settings,
                        std::function<bool(uint64_t)> close_request) {
  WaylandRun run;
  std::optional<wayland::Connection> connection;
  try {
    connection.emplace();
  } catch (const wayland::Unavailable& e) {
    run.unavailable = e.what();
    return run;
  }
  run.ran = true;
  try {
    // From here on SIGTERM, SIGINT and SIGHUP end the show through its close path.
    posix::SignalPipe signals;
    Saver saver(
        SaverOptionsFrom(options), [settings] { return std::make_unique<Show>(settings); }, &SeedFromClock,
        std::cerr);
    {
      wayland::WaylandSaverWindow window(*connection, saver.Topmost(), std::move(close_request));
      if (signals.Arrived()) return run;
      // A screen lock that is already up keeps the keyboard: the show gives way to it, before it could
      // cover the lock or take the lock's picture for the desktop.
      if (window.KeyboardHeldElsewhere()) {
        std::cerr << "Korvane: another program holds the keyboard (a screen locker?): the show does not start "
                     "over it\n";
        return run;
      }
      wayland::RunEventLoop(window, saver, signals);
    }  // the screen is given back here, before any message
    if (connection->Lost()) {
      // As on X11: the compositor's end is the show's failure, not an ordinary end.
      std::cerr << "Korvane: lost the connection to the Wayland compositor\n";
      run.exit_code = 1;
      return run;
    }
    if (saver.ExitCode() != 0) std::cerr << "Korvane: " << saver.ExitMessage() << '\n';
    run.exit_code = saver.ExitCode();
  } catch (const std::bad_alloc&) {
    std::cerr << "Korvane: not enough memory for the show\n";
    run.exit_code = 1;
  } catch (const std::exception& e) {
    std::cerr << "Korvane: " << e.what() << '\n';
    run.exit_code = 1;
  }
  return run;
}

}  // namespace norvello
