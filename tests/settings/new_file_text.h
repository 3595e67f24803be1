// Text that this system writes in a settings file of its own: the line ends are the system's.
#pragma once

#include <string>

namespace norvello::testing {

// The text of a new settings file as this system writes it: "\r\n" line ends on Windows, "\n" elsewhere.
inline std::string NewFileText(std::string text) {
#ifdef _WIN32
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
    text.insert(at, 1, '\r');
#endif
  return text;
}

}  // namespace norvello::testing
