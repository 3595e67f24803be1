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
  virtual int32_t GetShipsNumber() = 0;
  virtual int32_t GetShieldEnergy() = 0;
  // Both values, or neither.
  virtual void Set(const ShipsAndShield& values) = 0;
  virtual void UpdateFile() = 0;
};

class OptionsForm {
 public:
  // Loads the sliders: ships first, then shield, each clamped into its range.
  explicit OptionsForm(SettingsAccess& settings);

  int32_t ShipsPosition() const { return ships_; }
  int32_t ShieldPosition() const { return shield_; }
  void SetShipsPosition(int32_t value) { ships_ = kShipsRange.Clamp(value); }
  void SetShieldPosition(int32_t value) { shield_ = kShieldRange.Clamp(value); }

  // The end of the dialog. With OK: writes ships and shield in one write, then flushes the file. Cancel
  // writes nothing. A write the store refuses passes to the caller, with nothing written.
  DialogResult Close(DialogResult result);

 private:
  SettingsAccess& settings_;
  int32_t ships_;
  int32_t shield_;
};

}  // namespace norvello
