// Korvane on an X display: the saver window of its own, or a hack in a screen-saver daemon's window.
#pragma once

#include <iosfwd>

#include "korvane/options.h"
#include "korvane/show.h"

namespace norvello {

// Runs the show until it ends and gives the screen back; returns the exit code.
int RunOnX11(const KorvaneOptions& options, const ShowSettings& settings);

}  // namespace norvello
