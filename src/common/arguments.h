// The program's command-line arguments after its own name, as UTF-8 text on every system, so that a file
// name in them names the same file whatever the user's code page.
#pragma once

#include <string>
#include <vector>

namespace norvello {

// On POSIX systems the arguments as given (`argc`/`argv` of main); on Windows the wide command line of the
// process, converted (`argc`/`argv` are not used there: they hold the ANSI code page's lossy copy).
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace norvello
