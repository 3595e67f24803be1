/*
 * Carries two numbers from the settings store to the sliders and, on OK, back: a stored 50 ships
 * opens at 20, and OK writes 20.
 */
#include "settings/dialog/options_form.h"

namespace norvello {

RiftOptionsForm::RiftOptionsForm(RiftSettings& settings)
    : settings_(settings),
      ships_(kShipsRange.Clamp(settings.GetShipsNumber())),
      shield_(kShieldRange.Clamp(settings.GetShieldEnergy())) {}

ModalResult RiftOptionsForm::Close(ModalResult result) {
  if (result == mrOk) {
    settings_.SetShipsNumber(ships_);
    settings_.SetShieldEnergy(shield_);
    settings_.UpdateFile();
  }
  return result;
}

}  // namespace norvello
