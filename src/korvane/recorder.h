// Korvane without a display: `Korvane --headless ...` runs the saver's logic on the in-memory window
// and records the show (a trace of the world after every tick, the last frame, every frame), for users
// who report a bug and for tests.
#pragma once

#include <iosfwd>

#include "korvane/options.h"
#include "show/show.h"

namespace norvello {

// Plays `options.ticks` timer periods (the set-up tick included) of a show made with `settings` and
// returns the exit code: 0 done, 1 the show could not run or its output could not be written, 2 a
// background picture that cannot be read. Messages go to `err`, one line each.
int RunRecorder(const KorvaneOptions& options, const ShowSettings& settings, std::ostream& err);

}  // namespace norvello
