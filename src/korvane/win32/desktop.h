// Korvane on a Windows desktop: the saver window over every monitor.
#pragma once

#include <string>

#include "korvane/options.h"
#include "show/show.h"

namespace norvello {

// A message for the user: on the standard error when there is one (a console, a redirection), else in a
// message box, as a program without a console has nowhere else to say it.
void ReportToUser(const std::string& message);

// Runs the show until it ends and gives the screen back; returns the exit code.
int RunOnWindows(const KorvaneOptions& options, const ShowSettings& settings);

}  // namespace norvello
