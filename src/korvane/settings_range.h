// The two settings as a show can obey them. The settings file and the command line accept any 32-bit
// number; the options dialog writes only its own ranges. Values far outside those are brought into a
// range that still gives a working show, with a note for each.
#pragma once

#include <string>
#include <vector>

#include "settings/show_settings.h"

namespace norvello {

struct KeptSettings {
  ShipsAndShield values;
  // One line for each value that was changed, without the program's name.
  std::vector<std::string> notes;
};

// Each value brought into its setting's `show` range (settings/show_settings.h). Anything within the
// range, the dialog's values and the defaults among them, stays exactly as given.
KeptSettings KeepInRange(const ShipsAndShield& chosen);

}  // namespace norvello
