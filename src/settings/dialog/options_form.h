// The options dialog without its widgets: the two slider positions, loaded from the settings store when
// the dialog is created and saved only when the dialog closes with OK.
#pragma once

#include <cstdint>

namespace norvello {

// The modal results the dialog gives (the values of the dialog library it stands in for).
enum ModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

// A slider's position is an integer that always lies within its range.
struct SliderRange {
  int32_t min;
  int32_t max;
  // A value from outside the range moves to the nearer end.
  constexpr int32_t Clamp(int32_t value) const { return value < min ? min : value > max ? max : value; }
};

inline constexpr SliderRange kShipsRange{2, 20};   // tbShips
inline constexpr SliderRange kShieldRange{1, 20};  // tbShield

// The settings as the dialog reads and writes them: the settings store in the program, a recorder in tests.
class RiftSettings {
 public:
  virtual ~RiftSettings() = default;
  virtual int32_t GetShipsNumber() = 0;
  virtual int32_t GetShieldEnergy() = 0;
  virtual void SetShipsNumber(int32_t value) = 0;
  virtual void SetShieldEnergy(int32_t value) = 0;
  virtual void UpdateFile() = 0;
};

class RiftOptionsForm {
 public:
  // Loads the sliders: ships first, then shield, each clamped into its range.
  explicit RiftOptionsForm(RiftSettings& settings);

  int32_t ShipsPosition() const { return ships_; }
  int32_t ShieldPosition() const { return shield_; }
  void SetShipsPosition(int32_t value) { ships_ = kShipsRange.Clamp(value); }
  void SetShieldPosition(int32_t value) { shield_ = kShieldRange.Clamp(value); }

  // The end of the modal show. With OK: writes ships, then shield, then flushes the file. Any other result
  // writes nothing. A write the store refuses passes to the caller; the writes before it stay written.
  ModalResult Close(ModalResult result);

 private:
  RiftSettings& settings_;
  int32_t ships_;
  int32_t shield_;
};

}  // namespace norvello
