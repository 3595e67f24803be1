// The options dialog without its widgets: one slider position for each stored setting, loaded from the settings store when
// the dialog is created and saved only when the dialog closes with OK.
#pragma once

#include <cstdint>

#include "settings/show_settings.h"

namespace norvello {

// How the dialog was closed.
enum class DialogResult { kOk, kCancel };

// A slider's position is an integer that always lies within its range.
using SliderRange = SettingRange;

// The settings as the dialog reads and writes them: the settings store in the program, a recorder in tests.
class SettingsAccess {
 public:
  virtual ~SettingsAccess() = default;
  // One stored setting (kStoredSettings).
  virtual int32_t Read(const ShowSetting& setting) = 0;
  // Every stored setting, or none.
  virtual void Set(const ShowValues& values) = 0;
  virtual void UpdateFile() = 0;
};

class OptionsForm {
 public:
  // Loads the sliders in the order of kStoredSettings, each clamped into its dialog range.
  explicit OptionsForm(SettingsAccess& settings);

  // The slider of one setting of kStoredSettings; a position is kept within the setting's dialog range.
  int32_t Position(const ShowSetting& setting) const { return positions_.*setting.field; }
  void SetPosition(const ShowSetting& setting, int32_t value) {
    positions_.*setting.field = setting.dialog.Clamp(value);
  }

  // The end of the dialog. With OK: writes every slider in one write, then flushes the file. Cancel
  // writes nothing. A write the store refuses passes to the caller, with nothing written.
  DialogResult Close(DialogResult result);

 private:
  SettingsAccess& settings_;
  ShowValues positions_;
};

}  // namespace norvello
