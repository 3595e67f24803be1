/*
 * Manages the ships' life cycle. AddShip appends a ship holding little more than an id and a
 * clock, RespawnShip gives it a place, motion and shield, and ReplaceShip trades it for a new one
 * at the list's end.
 */
#include <cmath>
#include <memory>
#include <numbers>

#include "combat/world.h"

namespace norvello {

namespace {

bool SpotTaken(const World& w, const Ship& s) {
  for (const auto& other : w.Ships) {
    if (other.get() == &s) continue;
    if (std::abs(s.X - other->X) < 32 && std::abs(s.Y - other->Y) < 32) return true;
  }
  return false;
}

}  // namespace

uint32_t NextShipId(World& w) {
  return ++w.LastShipId;
}

void AddShip(World& w, int32_t clock) {
  auto ship = std::make_unique<Ship>();
  ship->Id = NextShipId(w);
  ship->Clock = clock;
  w.Ships.push_back(std::move(ship));
}

void ReplaceShip(World& w, int32_t index) {
  Ship* old = w.Ships[static_cast<size_t>(index)].get();
  // Owner and Target are plain pointers, so they must be cleared before the erase destroys the
  // ship.
  for (auto& fire : w.Fires)
    if (fire->Owner == old) fire->Owner = nullptr;
  for (auto& ship : w.Ships)
    if (ship->Target == old) ship->Target = nullptr;
  // Must precede the erase, which frees `old`; appending leaves `index` valid.
  AddShip(w, old->Clock);
  w.Ships.erase(w.Ships.begin() + index);
}

void RespawnShip(World& w, Ship& s) {
  s.Level = 0;
  s.TargetX = w.Random(w.W);
  s.TargetY = w.Random(w.H);
  s.Course = w.Random() * 2 * std::numbers::pi;
  s.Heading = s.Course;
  s.Speed = w.Random(16) + 0.1;
  s.Shield = w.ShieldEnergy;
  s.Target = nullptr;
  s.AvgSpeed = 0;
  s.Kills = 0;
  for (int tries = 0; tries < kRespawnPlacementTries; ++tries) {
    s.X = w.Random(w.W);
    s.Y = w.Random(w.H);
    if (!SpotTaken(w, s)) break;
  }
}

void AdvanceClock(World& /*w*/, Ship& s) {
  // A wrecked ship holds at -1, so counting never brings it to 0 and back into flight.
  if (!(s.Wrecked && s.Clock == -1)) s.Clock = s.Clock + 1;
  if (s.Clock == 20000) {
    s.Shield = s.Shield + 3;
    s.Clock = 0;
    if (s.AvgSpeed < 1) s.Speed = 4;
  }
}

}  // namespace norvello
