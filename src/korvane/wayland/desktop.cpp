#include "korvane/wayland/desktop.h"

#include <iostream>
#include <optional>

#include "korvane/run.h"
#include "show/saver.h"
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
  run.exit_code = RunShow({options, settings, std::cerr, ReportOn(std::cerr)}, [&](Saver& saver) -> std::optional<int> {
    // From here on SIGTERM, SIGINT and SIGHUP end the show through its close path.
    posix::SignalPipe signals;
    {
      wayland::WaylandSaverWindow window(*connection, saver.Topmost(), std::move(close_request));
      if (signals.Arrived()) return 0;
      // A screen lock that is already up keeps the keyboard: the show gives way to it, before it could
      // cover the lock or take the lock's picture for the desktop.
      if (window.KeyboardHeldElsewhere()) throw KeyboardHeld();
      wayland::RunEventLoop(window, saver, signals);
    }  // the screen is given back here, before any message
    if (connection->Lost()) {
      // As on X11: the compositor's end is the show's failure, not an ordinary end.
      std::cerr << "Korvane: lost the connection to the Wayland compositor\n";
      return 1;
    }
    return std::nullopt;
  });
  return run;
}

}  // namespace norvello
