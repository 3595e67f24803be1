/*
 * Limits a ship count and a shield energy, and records a note for each value it had to change.
 */
#include "korvane/settings_range.h"

#include <algorithm>

namespace norvello {

KeptSettings KeepInRange(int32_t ships, int32_t shield) {
  KeptSettings kept{ships, shield, {}};
  if (ships > kMostShips) {
    kept.ships = kMostShips;
    kept.notes.push_back(std::to_string(ships) + " ships are more than a show can fly; flying " +
                         std::to_string(kMostShips));
  }
  kept.shield = std::clamp(shield, -kShieldLimit, kShieldLimit);
  // A shield equal to either limit passes unchanged and adds no note.
  if (kept.shield != shield)
    kept.notes.push_back("a shield energy of " + std::to_string(shield) + " is out of range; using " +
                         std::to_string(kept.shield));
  return kept;
}

}  // namespace norvello
