// Korvane without a window: `Korvane --headless ...` plays a show in memory and records it (a trace of
// the world after every tick, the last frame, every frame), for users who report a bug and for tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "combat/world.h"
#include "common/image.h"

namespace norvello {

struct HeadlessOptions {
  int32_t width = 1024;
  int32_t height = 768;
  int64_t ticks = 0;  // the set-up tick included
  std::optional<uint64_t> seed;
  std::optional<int32_t> ships;
  std::optional<int32_t> shield;
  std::optional<Image> background;   // loaded while the options are read, so a bad file is a usage error
  std::filesystem::path trace;       // JSON lines; empty: none
  std::filesystem::path frame_out;   // PNG or BMP; empty: none
  std::filesystem::path frames_dir;  // numbered PNGs; empty: none
  bool full_redraw = false;          // compose every frame over the whole screen
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// True when the command line asks for the headless show.
bool IsHeadlessCommandLine(int argc, const char* const* argv);

// The options of a headless command line (every argument after the program's name; "--headless"
// itself is skipped). Throws UsageError with a one-line message.
HeadlessOptions ParseHeadlessOptions(const std::vector<std::string>& args);

std::string HeadlessUsage();

// Runs the headless show and returns the exit code: 0 done, 1 the show could not run or its output
// could not be written, 2 bad options. Messages go to `err`, one line each.
int RunHeadless(int argc, const char* const* argv, const std::filesystem::path& frames_fallback_dir,
                std::ostream& err);

// One line of the trace, without its line end: {"tick":k,"ships":[...],"fires":[...],"explosions":[...]},
// doubles written so that they read back to the same double, lists in list order.
std::string TraceLine(int64_t tick, const World& w);

// The picture that stands in for a desktop when no background is given: a wallpaper, a few windows with
// pure white areas, and a taskbar.
Image BuiltInDesktop(int32_t width, int32_t height);

}  // namespace norvello
