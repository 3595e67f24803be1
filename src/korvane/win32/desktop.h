// Korvane on a Windows desktop: the saver window over every monitor (RunOnDisplay, korvane/backend.h).
#pragma once

#include "korvane/options.h"
#include "korvane/show.h"

namespace norvello {

// A message for the user: on the standard error when there is one (a console, a redirection), else in a
// message box, as a program without a console has nowhere else to say it.
void ReportToUser(const std::string& message);

}  // namespace norvello
