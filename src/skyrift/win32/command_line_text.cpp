// The locale-aware text comparison of the command line on Windows: the system's own comparison in the
// user's default locale, over the ANSI code page that the narrow command line comes in.
#include <windows.h>

#include "skyrift/command_line.h"

namespace norvello {

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  return ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                          b.data(), static_cast<int>(b.size())) == CSTR_EQUAL;
}

std::string_view FirstCharacters(std::string_view text, std::size_t count) {
  std::size_t length = 0;
  for (; count > 0 && length < text.size(); --count) {
    // A lead byte of a double-byte code page and the byte after it are one character.
    const bool lead = ::IsDBCSLeadByteEx(CP_ACP, static_cast<unsigned char>(text[length])) != 0;
    length += lead && length + 1 < text.size() ? 2 : 1;
  }
  return text.substr(0, length);
}

}  // namespace norvello
