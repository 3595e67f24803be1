// Korvane on a Wayland compositor: the show over every output.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "korvane/options.h"
#include "show/show.h"

namespace norvello {

struct WaylandRun {
  bool ran = false;  // false: no compositor, or one without what the show needs; nothing was shown
  int exit_code = 0;
  std::string unavailable;  // why it did not run
};

// Runs the show until it ends and gives the screen back. `close_request` sends the close request to a
// window number given as argument 1 (see SaverWindow::SendCloseRequest); it may be empty.
WaylandRun RunOnWayland(const KorvaneOptions& options, const ShowSettings& settings,
                        std::function<bool(uint64_t)> close_request);

}  // namespace norvello
