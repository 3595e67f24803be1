#include "settings/show_settings.h"

namespace norvello {

KeptSettings KeepInRange(const ShipsAndShield& chosen) {
  KeptSettings kept{chosen, {}};
  kept.values.ships = kShipsSetting.show.Clamp(chosen.ships);
  if (kept.values.ships != chosen.ships)
    kept.notes.push_back(std::to_string(chosen.ships) + " ships are more than a show can fly; flying " +
                         std::to_string(kept.values.ships));
  kept.values.shield = kShieldSetting.show.Clamp(chosen.shield);
  if (kept.values.shield != chosen.shield)
    kept.notes.push_back("a shield energy of " + std::to_string(chosen.shield) + " is out of range; using " +
                         std::to_string(kept.values.shield));
  return kept;
}

}  // namespace norvello
