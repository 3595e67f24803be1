// The settings of a show, in one place: one description each (its name in the settings file, its caption,
// its command-line option, its default, the ranges the options dialog offers and a show obeys at any
// scale, its note and its field in the value type), and one list of them that the store, the command line,
// both options dialogs, KeepInRange and the written documents (tools/settings_docgen.cpp) go through.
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

// The values of every setting, as read from the settings file or given on the command line, on their way
// to the world; each starts at its setting's default.
struct ShowValues {
  int32_t ships = Default(&ShowValues::ships);
  int32_t shield = Default(&ShowValues::shield);
  bool operator==(const ShowValues&) const = default;
  // The default of the setting whose field is `field` (defined below, after the list).
  static constexpr int32_t Default(int32_t ShowValues::*field);
};

struct ShowSetting {
  const char* key;         // in the section kSettingsSection of the settings file
  const char* label;       // the caption of its slider: the dialogs follow it with a colon
  const char* option;      // Korvane's command-line option, which also names the daemon's slider
  const char* value_name;  // the option's value in the usage text
  const char* help;        // the option's line in the usage text
  int32_t default_value;   // for a missing file, key or folder, and for an unreadable value
  SettingRange dialog;     // the options dialog's slider
  SettingRange show;       // what a show obeys; a value outside it is brought in with a note
  // The note for a value brought into `show`: "{chosen}" and "{kept}" stand for the two numbers.
  const char* note;
  int32_t ShowValues::*field;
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

inline constexpr ShowSetting kShipsSetting{
    "ShipsNumber", "Ships number", "--ships", "N", "the number of ships, in place of the stored setting", 4,
    {2, 20}, {INT32_MIN, kMostShips}, "{chosen} ships are more than a show can fly; flying {kept}",
    &ShowValues::ships};
inline constexpr ShowSetting kShieldSetting{
    "ShieldEnergy", "Shield", "--shield", "N", "the starting shield energy, in place of the stored setting", 4,
    {1, 20}, {-kShieldLimit, kShieldLimit}, "a shield energy of {chosen} is out of range; using {kept}",
    &ShowValues::shield};

// Every setting, in the order the file stores them, the dialogs show them and the usage lists them: a new
// setting is described above, gets its field in ShowValues and its place here.
inline constexpr const ShowSetting* kStoredSettings[] = {&kShipsSetting, &kShieldSetting};

constexpr int32_t ShowValues::Default(int32_t ShowValues::*field) {
  for (const ShowSetting* setting : kStoredSettings)
    if (setting->field == field) return setting->default_value;
  return 0;  // a field without a setting, which the test of the list refuses
}

// The settings file and the command line accept any 32-bit number; the options dialog writes only its
// own ranges. Values far outside those are brought into a range that still gives a working show.
struct KeptSettings {
  ShowValues values;
  // One line for each value that was changed, without the program's name.
  std::vector<std::string> notes;
};

// Each value brought into its setting's `show` range. Anything within the range, the dialog's values and
// the defaults among them, stays exactly as given.
KeptSettings KeepInRange(const ShowValues& chosen);

}  // namespace norvello
