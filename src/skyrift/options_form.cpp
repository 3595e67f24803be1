/*
 * Holds the slider positions between one clamped load and a save on OK.
 */
#include "skyrift/options_form.h"

namespace norvello {

OptionsForm::OptionsForm(SettingsAccess& settings) : settings_(settings) {
  for (const ShowSetting* setting : kStoredSettings)
    positions_.*setting->field = setting->dialog.Clamp(settings.Read(*setting));
}

DialogResult OptionsForm::Close(DialogResult result) {
  if (result == DialogResult::kOk) {
    // Set comes first: when it throws, UpdateFile is not reached.
    settings_.Set(positions_);
    settings_.UpdateFile();
  }
  return result;
}

}  // namespace norvello
