// The options dialog without its widgets: the two slider positions, loaded from the settings store when
// the dialog is created and saved only when the dialog closes with OK.
#pragma once

#include <cstdint>

namespace norvello {

// How the dialog was closed.
enum class DialogResult { kNone, kOk, kCancel };

// A slider's position is an integer that always lies within its range.
struct SliderRange {
  int32_t min;
  int32_t max;
  // A value from outside the range moves to the nearer end.
  constexpr int32_t Clamp(int32_t value) const { return value < min ? min : value > max ? max : value; }
};

inline constexpr SliderRange kShipsRange{2, 20};   // the ships slider
inline constexpr SliderRange kShieldRange{1, 20};  // the shield slider

// The settings as the dialog reads and writes them: the settings store in the program, a recorder in tests.
class SettingsAccess {
 public:
  virtual ~SettingsAccess() = default;
  virtual int32_t GetShipsNumber() = 0;
  virtual int32_t GetShieldEnergy() = 0;
  virtual void SetShipsNumber(int32_t value) = 0;
  virtual void SetShieldEnergy(int32_t value) = 0;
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

  // The end of the dialog. With OK: writes ships, then shield, then flushes the file. Any other result
  // writes nothing. A write the store refuses passes to the caller; the writes before it stay written.
  DialogResult Close(DialogResult result);

 private:
  SettingsAccess& settings_;
  int32_t ships_;
  int32_t shield_;
};

}  // namespace norvello
