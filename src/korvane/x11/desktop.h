// Korvane on an X display: the saver window of its own, or a hack in a screen-saver daemon's window.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "korvane/options.h"
#include "korvane/show.h"

namespace norvello {

// Runs the show until it ends and gives the screen back; returns the exit code.
int RunOnX11(const KorvaneOptions& options, const ShowSettings& settings);

// Asks the X window with this number, on the display that DISPLAY names, to close; false when there is
// no such display or window.
bool SendCloseRequestOnX11(uint64_t window_number);

}  // namespace norvello
