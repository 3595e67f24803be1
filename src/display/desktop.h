// Korvane on a window system: the saver window over the desktop, or a hack drawing into a given window.
#pragma once

namespace norvello {

// Runs the show on the user's display until it ends; returns the exit code. `argv` is the whole command
// line of Korvane, without any headless option.
int RunDesktop(int argc, char** argv);

}  // namespace norvello
