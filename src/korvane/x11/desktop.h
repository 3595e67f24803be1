// Korvane on an X display: the saver window of its own, or a hack in a screen-saver daemon's window.
#pragma once

#include <string>

#include <cstdint>
#include <iosfwd>

#include "korvane/options.h"
#include "show/show.h"

namespace norvello {

// Runs the show until it ends and gives the screen back; returns the exit code. `instead_of` says why the
// show runs here rather than on the window system chosen first (empty: X11 was the choice); it is told
// once the X display is open, or made part of the one line that says the display cannot be opened.
int RunOnX11(const KorvaneOptions& options, const ShowSettings& settings, const std::string& instead_of = {});

// Asks the X window with this number, on the display that DISPLAY names, to close; false when there is
// no such display or window.
bool SendCloseRequestOnX11(uint64_t window_number);

}  // namespace norvello
