// Korvane's command line: one table of options drives the parsing, the error messages and the usage
// text of both modes, the saver on a display and the recorder (--headless).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "settings/show_settings.h"

namespace norvello {

// The window system of a show on Linux: kAuto picks Wayland where WAYLAND_DISPLAY names a compositor that
// offers what the show needs, else X11.
enum class DisplayBackend { kAuto, kX11, kWayland };

struct KorvaneOptions {
  bool help = false;
  bool version = false;
  bool headless = false;  // the recorder: a show in memory, no display

  // Both modes.
  std::optional<uint64_t> seed;  // replays a show instead of seeding from the clock
  // The stored settings given on the command line (each its own option, ShowSetting::option), which
  // replace the stored values for this run.
  std::map<const ShowSetting*, int32_t> settings;
  bool full_redraw = false;      // compose every frame over the whole screen, for comparison
  std::optional<int32_t> scale;  // screen pixels per world pixel, in place of the screen's density

  // On a display.
  // The first argument that is not an option: "/s" (any letter case) or the number of a window to notify
  // at the end. Any further ones are ignored.
  std::optional<std::string> argument1;
  bool root = false;                  // hack mode in XSCREENSAVER_WINDOW, else in the root window
  std::optional<uint64_t> window_id;  // hack mode in this window (wins over root)
  DisplayBackend backend = DisplayBackend::kAuto;
  bool report_first_frame = false;    // the start-up measurement of bench/saver_cost.sh
  bool report_tick_rate = false;      // the timer's measurement of bench/win_tick_rate.sh

  // With --headless.
  int32_t width = 1024;
  int32_t height = 768;
  int64_t ticks = 0;                 // the set-up tick included; required
  std::filesystem::path background;  // BMP or PNG; empty: the built-in desktop picture
  std::filesystem::path trace;       // JSON lines; empty: none
  std::filesystem::path frame_out;   // PNG or BMP; empty: none
  std::filesystem::path frames_dir;  // numbered PNGs; empty: none

  bool HackMode() const { return root || window_id.has_value(); }
  // The value given for `setting` (one of kStoredSettings), if any.
  std::optional<int32_t> Given(const ShowSetting& setting) const {
    const auto it = settings.find(&setting);
    return it == settings.end() ? std::nullopt : std::optional<int32_t>(it->second);
  }
};

struct SaverOptions;

// The saver's part of Korvane's options: the one place where they pass from the command line to the
// saver, for every window system and the recorder alike, so that none is dropped on one of them.
SaverOptions SaverOptionsFrom(const KorvaneOptions& options);

// The defaults that the X screen-saver daemon's descriptor (korvane.xml) declares for its sliders: the
// settings' own.
inline constexpr ShowValues kHackDefaults{};

// Where a show's settings come from. A value given on the command line wins. In hack mode the daemon owns
// the settings and leaves out an option whose slider sits at its default, so an absent one means the
// descriptor's default and the stored settings are not read at all (else a slider shown at 4 would fly
// with whatever Skyrift.ini holds). Otherwise the stored settings are read once (`read_stored`), as at
// every start, and an absent option is the stored value.
ShowValues ChooseShowValues(const KorvaneOptions& options,
                            const std::function<ShowValues()>& read_stored);

// A command line that cannot be obeyed; the message is one line, without the program's name.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The options of `args` (every argument after the program's name). Options are "--name VALUE" or
// "--name=VALUE" (and the classic hack spellings "-root", "-window-id"); any other argument that starts
// with "-" and a letter is an unknown option, and "-" with a digit is a plain argument. Throws UsageError.
KorvaneOptions ParseOptions(const std::vector<std::string>& args);

// The whole usage text, both modes, ending in a line end.
std::string Usage();

}  // namespace norvello
