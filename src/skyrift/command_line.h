// Skyrift's screen-saver command line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace norvello {

enum class SaverCommand {
  kStartSaver,   // no argument, or "/s": start Korvane and wait for it
  kShowOptions,  // an argument that begins with "/c:": the options dialog
  kNothing,      // anything else, the preview request included
};

// What argument 1 asks for; `arguments` are the program's arguments after its own name, and those after
// the first are ignored.
SaverCommand ReadSaverCommand(const std::vector<std::string>& arguments);

// Skyrift's own options beside the screen-saver command line: the service that starts the show when
// GNOME's session has been idle for a while, and its entry in the desktop's autostart folder.
enum class IdleCommand {
  kNone,          // argument 1 is none of these: the screen-saver command line applies
  kRunService,    // "--idle MINUTES"
  kAutostart,     // "--idle-autostart MINUTES"
  kAutostartOff,  // "--idle-autostart off"
  kRefused,       // one of the two with a missing or wrong value, or with more arguments
};

struct IdleRequest {
  IdleCommand command = IdleCommand::kNone;
  std::string minutes;         // the value as given, for kRunService and kAutostart
  std::uint64_t interval_ms = 0;  // the same, in milliseconds (rounded, at least 1)
  std::string error;           // for kRefused: one line saying what is wrong
};

// The longest idle time taken: a week.
inline constexpr double kMaxIdleMinutes = 7 * 24 * 60;

// What argument 1 asks for of Skyrift's own options. MINUTES is a positive decimal number with a point
// (never a comma, whatever the locale: the same autostart entry works for every user), e.g. "10" or "0.1",
// of at most a week. Letter case counts, as for any long option.
IdleRequest ReadIdleRequest(const std::vector<std::string>& arguments);

// Equal ignoring letter case, over the full lengths of both, in the user's locale: both texts are read in
// the character set of the thread's current LC_CTYPE locale (Skyrift takes it from the environment at
// start) and compared character by character after towlower() of that locale. A byte that is no character
// of that set matches only the same byte. On Windows it is the system's CompareStringA in the user's default
// locale with NORM_IGNORECASE, over the ANSI code page.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

// The first `count` characters of the text in the same character set (all of it when it is shorter).
std::string_view FirstCharacters(std::string_view text, std::size_t count);

}  // namespace norvello
