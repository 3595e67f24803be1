#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <stdexcept>

#include "combat/world.h"

namespace norvello {

namespace {

constexpr double pi = std::numbers::pi;

constexpr Color kBlueFire = 0xFF0000;
constexpr Color kYellowFire = 0x00FFFF;
constexpr Color kLimeFire = 0x00FF00;
constexpr Color kRedFire = 0x0000FF;

Color FireColor(uint16_t level) {
  switch (level) {
    case 0:
      return kBlueFire;
    case 1:
      return kYellowFire;
    case 2:
      return kLimeFire;
    case 3:
      return kRedFire;
    default:
      return kYellowFire;
  }
}

int32_t Damage(Color c) {
  switch (c) {
    case kRedFire:
      return 4;
    case kLimeFire:
      return 3;
    case kYellowFire:
      return 2;
    case kBlueFire:
      return 1;
    default:
      throw std::runtime_error("Unknown fire color");
  }
}

// A shield moves by a hit or a kill without wrapping: at the edge of the integers a hit still lowers it
// and a kill still leaves it as high as it was, whatever starting shield the settings gave.
int32_t ShieldPlus(int32_t shield, int32_t change) {
  const int64_t sum = int64_t{shield} + change;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

void React(World& w, Ship& ship, Ship* owner) {
  const int32_t r = w.Random(ship.Level + 2);
  if ((r == 1 || ship.Evading) && owner != nullptr) {
    ship.Target = owner;
    return;
  }
  double a;
  if (owner != nullptr) {
    a = AngleTo(Nearest(ship.X), Nearest(ship.Y), Nearest(owner->X), Nearest(owner->Y));
  } else {
    const int32_t s = RandomSign(w);
    const double u = w.Random();
    a = s * u * pi;
  }
  const double d = std::abs(a - ship.Heading);
  if (d < pi / 3 || d > 5 * pi / 3) {
    // The threat is ahead: run for a far waypoint, mirrored at random.
    ship.Target = nullptr;
    const int32_t s1 = RandomSign(w);
    ship.TargetX = Nearest(ship.X + std::cos(a) * 700 * s1 * pi / 2);
    const int32_t s2 = RandomSign(w);
    ship.TargetY = Nearest(ship.Y + std::sin(a) * 700 * s2 * pi / 2);
    ship.Speed = ship.Speed / 2;
    ship.Evading = true;
  } else {
    ship.Speed = ship.Speed * 2;
  }
}

void Destroy(World& w, Ship& ship, Ship* owner) {
  ship.Clock = Nearest(-w.Random() * 251);
  if (ship.Clock > -1) ship.Clock = -1;
  ship.Wrecked = true;
  if (owner != nullptr) {
    if (owner->Clock >= 0) {
      if (owner->Level < 3) owner->Level = static_cast<uint16_t>(owner->Level + 1);
      owner->Kills = static_cast<int16_t>(owner->Kills + 1);
    }
    owner->Shield = ShieldPlus(owner->Shield, 1);
  }
  AddExplosion(w, Nearest(ship.X + 16), Nearest(ship.Y + 16));
}

}  // namespace

void AddFire(World& w, Ship* owner, int32_t x, int32_t y, double angle) {
  auto fire = std::make_unique<Shot>();
  fire->Life = 40;
  fire->X = x;
  fire->Y = y;
  fire->Angle = angle;
  fire->Owner = owner;
  fire->Color = FireColor(owner->Level);
  w.Fires.push_back(std::move(fire));
}

void MoveFires(World& w) {
  // Last to first, so that a shot can be deleted during the pass.
  for (size_t i = w.Fires.size(); i-- > 0;) {
    Shot& f = *w.Fires[i];
    if (f.Life > 0) {
      // A shot that hits goes on through the rest of the ships: it may hit several in one pass.
      for (auto& ship_ptr : w.Ships) {
        Ship& ship = *ship_ptr;
        if (ship.Clock < 0) continue;
        const double ex = ship.X + 16 - f.X;
        const double ey = ship.Y + 16 - f.Y;
        if (ex * ex + ey * ey < 512) {
          f.Life = 0;
          const int32_t damage = Damage(f.Color);
          ship.Shield = ShieldPlus(ship.Shield, -damage);
          if (ship.Shield >= 1)
            React(w, ship, f.Owner);
          else
            Destroy(w, ship, f.Owner);
        }
      }
    }
    if (f.Life > 0) {
      f.Life = f.Life - 1;
      f.X = f.X + std::cos(f.Angle) * 25;
      f.Y = f.Y + std::sin(f.Angle) * 25;
    } else {
      w.Fires.erase(w.Fires.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void DrawFires(const World& w, Canvas& c) {
  for (const auto& f : w.Fires) {
    if (f->Life <= 0) continue;
    const int32_t x0 = Nearest(f->X), y0 = Nearest(f->Y);
    const int32_t x1 = Nearest(f->X + std::cos(f->Angle) * 15), y1 = Nearest(f->Y + std::sin(f->Angle) * 15);
    LineScaled(c.Visible, x0, y0, x1, y1, f->Color, c.Scale);
    c.Dirty.Drew(
        ScaleRect({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1}, c.Scale));
  }
}

}  // namespace norvello
