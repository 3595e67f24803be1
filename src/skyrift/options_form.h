// The options dialog without its widgets: the two slider positions, loaded from the settings store when
// the dialog is created and saved only when the dialog closes with OK.
#pragma once

#include <cstdint>

#include "settings/show_settings.h"

namespace norvello {

// How the dialog was closed.
enum class DialogResult { kOk, kCancel };

// A slider's position is an integer that always lies within its range.
using SliderRange = SettingRange;

inline constexpr SliderRange kShipsRange = kShipsSetting.dialog;    // the ships slider
inline constexpr SliderRange kShieldRange = kShieldSetting.dialog;  // the shield slider

// The settings as the dialog reads and writes them: the settings store in the program, a recorder in tests.
class SettingsAccess {
 public:
  virtual ~SettingsAccess() = default;
  // One stored setting (kStoredSettings).
  virtual int32_t Read(const ShowSetting& setting) = 0;
  // Every stored setting, or none.
  virtual void Set(const ShipsAndShield& values) = 0;
  virtual void UpdateFile() = 0;
};

class OptionsForm {
 public:
  // Loads the sliders in the order of kStoredSettings (ships, then shield), each clamped into its range.
  explicit OptionsForm(SettingsAccess& settings);

  int32_t ShipsPosition() const { return positions_.ships; }
  int32_t ShieldPosition() const { return positions_.shield; }
  void SetShipsPosition(int32_t value) { positions_.ships = kShipsRange.Clamp(value); }
  void SetShieldPosition(int32_t value) { positions_.shield = kShieldRange.Clamp(value); }

  // The end of the dialog. With OK: writes every slider in one write, then flushes the file. Cancel
  // writes nothing. A write the store refuses passes to the caller, with nothing written.
  DialogResult Close(DialogResult result);

 private:
  SettingsAccess& settings_;
  ShipsAndShield positions_;
};

}  // namespace norvello
