// The two settings of a show, in one place: their names in the settings file, their default, the ranges
// the options dialog offers, the limits a show obeys (at any scale), the bringing of a value within them,
// and the one value type that carries them from the settings file or the command line to the world.
// Everything else that writes a number of these (korvane.xml, the man pages, the README) is held equal to
// this by a test.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace norvello {

// Whole numbers from min to max, both included.
struct SettingRange {
  int32_t min;
  int32_t max;
  // A value from outside the range moves to the nearer end.
  constexpr int32_t Clamp(int32_t value) const { return value < min ? min : value > max ? max : value; }
};

struct ShowSetting {
  const char* key;        // in the section kSettingsSection of the settings file
  int32_t default_value;  // for a missing file, key or folder, and for an unreadable value
  SettingRange dialog;    // the options dialog's slider
  SettingRange show;      // what a show obeys; a value outside it is brought in with a note
};

inline constexpr char kSettingsSection[] = "Phisics";

// Every ship weighs on every other one in a tick (targets, shots, free spots), so a tick grows with the
// square of the ships: at 500 a tick at 1920 x 1080 still costs a few milliseconds and a key still ends
// the show at once, while 100,000 ships take half a minute a tick and 10^8 take gigabytes at set-up.
// None (zero or fewer) stays none: the show is the background alone.
inline constexpr int32_t kMostShips = 500;
// A shield far beyond any hit or reward: ships that never fall are still a show, while a shield at the
// edge of the integers could not take a hit or a reward without overflowing.
inline constexpr int32_t kShieldLimit = 1'000'000;

inline constexpr ShowSetting kShipsSetting{"ShipsNumber", 4, {2, 20}, {INT32_MIN, kMostShips}};
inline constexpr ShowSetting kShieldSetting{"ShieldEnergy", 4, {1, 20}, {-kShieldLimit, kShieldLimit}};

// The two values, as read from the settings file or given on the command line, on their way to the world.
struct ShipsAndShield {
  int32_t ships = kShipsSetting.default_value;
  int32_t shield = kShieldSetting.default_value;
  bool operator==(const ShipsAndShield&) const = default;
};

// The settings the file stores, each with its field, in the order they are read and written: the store
// and the options dialog go through this list, so a new setting is added here and nowhere in them.
struct StoredSetting {
  const ShowSetting* setting;
  int32_t ShipsAndShield::*field;
};
inline constexpr StoredSetting kStoredSettings[] = {
    {&kShipsSetting, &ShipsAndShield::ships},
    {&kShieldSetting, &ShipsAndShield::shield},
};

// The settings file and the command line accept any 32-bit number; the options dialog writes only its
// own ranges. Values far outside those are brought into a range that still gives a working show.
struct KeptSettings {
  ShipsAndShield values;
  // One line for each value that was changed, without the program's name.
  std::vector<std::string> notes;
};

// Each value brought into its setting's `show` range. Anything within the range, the dialog's values and
// the defaults among them, stays exactly as given.
KeptSettings KeepInRange(const ShipsAndShield& chosen);

}  // namespace norvello
