#include "skyrift/options_form.h"

namespace norvello {

OptionsForm::OptionsForm(SettingsAccess& settings)
    : settings_(settings),
      ships_(kShipsRange.Clamp(settings.GetShipsNumber())),
      shield_(kShieldRange.Clamp(settings.GetShieldEnergy())) {}

DialogResult OptionsForm::Close(DialogResult result) {
  if (result == DialogResult::kOk) {
    settings_.Set(ShipsAndShield{ships_, shield_});
    settings_.UpdateFile();
  }
  return result;
}

}  // namespace norvello
