// The two settings as a show can obey them. The settings file and the command line accept any 32-bit
// number; the options dialog writes 2..20 ships and a shield of 1..20. Values far outside that are
// brought into a range that still gives a working show, with a note for each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace norvello {

// Every ship weighs on every other one in a tick (targets, shots, free spots), so a tick grows with the
// square of the ships: at 500 a tick at 1920 x 1080 still costs a few milliseconds and a key still ends
// the show at once, while 100,000 ships take half a minute a tick and 10^8 take gigabytes at set-up.
// None (zero or fewer) stays none: the show is the background alone.
constexpr int32_t kMostShips = 500;
// A shield far beyond any hit or reward: ships that never fall are still a show, while a shield at the
// edge of the integers could not take a hit or a reward without overflowing.
constexpr int32_t kShieldLimit = 1'000'000;

struct KeptSettings {
  int32_t ships = 4;
  int32_t shield = 4;
  // One line for each value that was changed, without the program's name.
  std::vector<std::string> notes;
};

// Ships: at most kMostShips. Shield: within -kShieldLimit .. kShieldLimit. Anything within the range,
// the dialog's values and the defaults among them, stays exactly as given.
KeptSettings KeepInRange(int32_t ships, int32_t shield);

}  // namespace norvello
