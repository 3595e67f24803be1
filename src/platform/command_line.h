// Korvane's command line on a desktop, and the numbers that name windows.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace norvello {

struct DesktopCommandLine {
  // The first argument that is not an option: "/s" (any letter case) or the number of a window to notify
  // at the end. Any further ones are ignored.
  std::optional<std::string> argument1;
  std::optional<uint64_t> seed;  // replays a show instead of seeding from the clock
  std::optional<int32_t> ships;  // replace the stored settings
  std::optional<int32_t> shield;
  bool root = false;                  // hack mode in XSCREENSAVER_WINDOW, else in the root window
  std::optional<uint64_t> window_id;  // hack mode in this window (wins over root)
  bool full_redraw = false;           // compose every frame over the whole screen, for comparison
  bool help = false;

  bool HackMode() const { return root || window_id.has_value(); }
};

class CommandLineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Options are "--name" (and the classic hack spellings "-root", "-window-id"); any other argument that
// starts with "-" and a letter is an unknown option. Throws CommandLineError with a one-line message.
DesktopCommandLine ParseDesktopCommandLine(int argc, const char* const* argv);

// The one-line usage text.
std::string DesktopUsage();

// A window number: decimal digits, or "0x"/"0X" and hex digits, nothing else, within 64 bits.
std::optional<uint64_t> ParseWindowNumber(std::string_view text);

// The "/s" switch: the whole argument, letter case ignored. ASCII folding, which for this two-character
// text gives the same answer as a locale-aware comparison in any single-byte locale.
bool IsSaverSwitch(std::string_view argument);

}  // namespace norvello
