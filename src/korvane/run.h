// The run that every window system and the recorder share: the world's start-up before any window, the
// window's loop, the screen given back before any message, and one message for each way a show ends
// badly. A backend adds only its window and its loop.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "korvane/options.h"
#include "show/saver.h"
#include "show/show.h"

namespace norvello {

// Tells the user one line, without the program's name: on the error stream, or where a backend has
// nowhere else to say it, in a message box.
using Report = std::function<void(const std::string&)>;

// "Korvane: " and the line, on `stream`.
Report ReportOn(std::ostream& stream);

struct ShowRun {
  const KorvaneOptions& options;
  const ShowSettings& settings;
  std::ostream& errors;  // the saver's lines as the show goes (a failed tick, the start-up report)
  Report report;
  std::function<uint64_t()> clock_seed = &SeedFromClock;
  // Sees every show the saver makes, before its window (the recorder's trace reads its world).
  std::function<void(const Show&)> on_show = {};
};

// Opens the window, runs its loop and gives the screen back before it returns. An exit code of its own
// (a signal's end, a lost compositor) replaces the saver's; it has said why itself.
using RunWindow = std::function<std::optional<int>(Saver& saver)>;

// Makes the saver and runs `run_window` with it. The exit code: the window's own, else the saver's (0 for
// every normal end, 1 with its message when the show could not go on); 0 when another program holds the
// keyboard (KeyboardHeld: the show gives way); 1 when memory runs out or anything else fails, with one
// line. Never throws.
int RunShow(const ShowRun& run, const RunWindow& run_window);

// Runs the show on this build's window system (the one ChooseBackend picks, on Linux) until it ends;
// returns the exit code.
int RunOnDisplay(const KorvaneOptions& options, const ShowSettings& settings);

}  // namespace norvello
