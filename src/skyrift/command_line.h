// Skyrift's screen-saver command line.
#pragma once

#include <cstddef>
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

// Equal ignoring letter case, over the full lengths of both, in the user's locale: both texts are read in
// the character set of the thread's current LC_CTYPE locale (Skyrift takes it from the environment at
// start) and compared character by character after towlower() of that locale. A byte that is no character
// of that set matches only the same byte. On Windows it is the system's CompareStringA in the user's default
// locale with NORM_IGNORECASE, over the ANSI code page.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

// The first `count` characters of the text in the same character set (all of it when it is shorter).
std::string_view FirstCharacters(std::string_view text, std::size_t count);

}  // namespace norvello
