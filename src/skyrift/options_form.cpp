#include "skyrift/options_form.h"

namespace norvello {

OptionsForm::OptionsForm(SettingsAccess& settings) : settings_(settings) {
  for (const StoredSetting& stored : kStoredSettings)
    positions_.*stored.field = stored.setting->dialog.Clamp(settings.Read(*stored.setting));
}

DialogResult OptionsForm::Close(DialogResult result) {
  if (result == DialogResult::kOk) {
    settings_.Set(positions_);
    settings_.UpdateFile();
  }
  return result;
}

}  // namespace norvello
