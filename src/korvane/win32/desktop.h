// Korvane on a Windows desktop: the saver window over every monitor.
#pragma once

#include "korvane/options.h"
#include "korvane/show.h"

namespace norvello {

// Runs the show until it ends and gives the screen back; returns the exit code.
int RunOnWin32(const KorvaneOptions& options, const ShowSettings& settings);

// A message for the user: on the standard error when there is one (a console, a redirection), else in a
// message box, as a program without a console has nowhere else to say it.
void ReportToUser(const std::string& message);

}  // namespace norvello
