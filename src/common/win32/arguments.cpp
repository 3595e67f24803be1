/*
 * Takes the arguments from the system's wide command line rather than from the parameters, skips
 * the program name and returns the rest as UTF-8.
 */
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include "common/arguments.h"
#include "common/win32/text.h"

namespace norvello {

std::vector<std::string> ProgramArguments(int, char**) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

}  // namespace norvello
