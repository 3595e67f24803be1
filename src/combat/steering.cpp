/*
 * Plays one ship's turn. MoveShip first tests for a collision, then settles the target, turns the
 * nose, moves, scans for a ship ahead and perhaps fires. The steps talk through the Ship's fields:
 * targeting sets TargetX and TargetY, steering turns Heading towards them, and moving derives
 * Course and Speed from Heading.
 */
#include <cmath>
#include <numbers>

#include "combat/world.h"

namespace norvello {

namespace {

constexpr double pi = std::numbers::pi;

double Dist(const Ship& a, const Ship& b) {
  return std::sqrt((a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y));
}

double BearingTo(const Ship& from, const Ship& to) {
  return AngleTo(Nearest(from.X), Nearest(from.Y), Nearest(to.X), Nearest(to.Y));
}

// Two guns beside the nose; the vertical unit is twice the horizontal one, and each shot leans 1 degree
// towards the other gun so that the pair converges.
void FireVolley(World& w, Ship& s, double theta) {
  // With theta 0 the guns sit at X + 48, and at Y + 9.6 and Y + 54.4 before rounding.
  const double side[2] = {theta - pi / 2, theta + pi / 2};
  const double flight[2] = {theta + pi / 180, theta - pi / 180};
  for (int gun = 0; gun < 2; ++gun) {
    const int32_t x = Nearest(s.X + 16 * (1 + 0.7 * std::cos(side[gun]) + 2 * std::cos(theta)));
    const int32_t y = Nearest(s.Y + 32 * (1 + 0.7 * std::sin(side[gun]) + 2 * std::sin(theta)));
    AddFire(w, &s, x, y, flight[gun]);
  }
}

// Returns true when this ship rammed another; its move ends there.
bool Ram(World& w, Ship& s, size_t index) {
  for (size_t j = 0; j < w.Ships.size(); ++j) {
    if (j == index) continue;
    Ship& other = *w.Ships[j];
    if (other.Clock < 0) continue;
    // Squared distance against 32 squared, which spares the root. Both clocks turn negative
    // together, so later collision tests pass over the two wrecks.
    if ((s.X - other.X) * (s.X - other.X) + (s.Y - other.Y) * (s.Y - other.Y) < 1024) {
      s.Clock = -1 - w.Random(250);
      s.Wrecked = true;
      other.Clock = -1 - w.Random(250);
      other.Wrecked = true;
      AddExplosion(w, Nearest(s.X + 16), Nearest(s.Y + 16));
      AddExplosion(w, Nearest(other.X + 16), Nearest(other.Y + 16));
      return true;
    }
  }
  return false;
}

void KeepOrPickTarget(World& w, Ship& s) {
  if (s.Target != nullptr) {
    if (s.Target->Clock < 0 || Dist(s, *s.Target) > 2100) {
      s.Target = nullptr;
      // The waypoint falls in the middle half of the window: for a width of 640, x runs from 160
      // to 480. Evading then blocks new targets until MoveShip sees the ship arrive.
      s.TargetX = Nearest(w.Random(w.W) / 2.0 + w.W / 4.0);
      s.TargetY = Nearest(w.Random(w.H) / 2.0 + w.H / 4.0);
      s.Evading = true;
    } else {
      s.TargetX = Nearest(s.Target->X);
      s.TargetY = Nearest(s.Target->Y);
    }
    return;
  }
  if (s.Evading || w.Random(500 - 100 * s.Level) != 1) return;
  const auto n = static_cast<int32_t>(w.Ships.size());
  bool found = false;
  // Draws may repeat, so n attempts can miss a flying ship; the fallback is a waypoint, as when
  // the ship draws itself.
  for (int32_t attempt = 0; attempt < n; ++attempt) {
    s.Target = w.Ships[static_cast<size_t>(w.Random(n))].get();
    if (s.Target->Clock >= 0) {
      found = true;
      break;
    }
    s.Target = nullptr;
  }
  if (found && s.Target->Id == s.Id) {
    s.Target = nullptr;
    PickRandomWaypoint(w, s);
  } else if (!found) {
    PickRandomWaypoint(w, s);
  }
}

void Steer(Ship& s) {
  const double bearing = AngleTo(Nearest(s.X), Nearest(s.Y), s.TargetX, s.TargetY);
  // Not folded into (-pi, pi]: across the seam at 0 the ship turns the long way.
  const double diff = bearing - s.Heading;
  // The limit is 16.875 degrees at Level 0 and 22.5 at Level 3. Smaller differences are turned by
  // 3/4 at Level 0, fully at Level 2 and by 3/2, overshooting, at Level 3. Level 4 would divide by
  // zero.
  const double limit = pi / 12 + (pi / 12) / (8 - 2 * s.Level);
  double turn;
  if (diff > limit)
    turn = limit;
  else if (diff < -limit)
    turn = -limit;
  else
    turn = diff / (4 - s.Level) + diff / 2;
  s.Heading = s.Heading + turn;
  if (s.Heading > 2 * pi)
    s.Heading = s.Heading - 2 * pi;
  else if (s.Heading < 0)
    s.Heading = s.Heading + 2 * pi;
}

void Move(Ship& s) {
  const double dx = s.Speed * std::cos(s.Course) + 1.34 * std::cos(s.Heading);
  const double dy = s.Speed * std::sin(s.Course) + 1.34 * std::sin(s.Heading);
  // Position advances by whole pixels and Course follows that rounded step, while Speed keeps the
  // unrounded length.
  const int32_t step_x = Nearest(dx);
  const int32_t step_y = Nearest(dy);
  s.Course = AngleTo(0, 0, step_x, step_y);
  s.Speed = std::sqrt(dx * dx + dy * dy);
  s.AvgSpeed = (s.AvgSpeed + s.Speed) / 2;
  const double cap = 2 * s.Level + 4;
  if (s.Speed > cap) {
    // The brake can undershoot the cap: at Level 0 a speed of 5 drops to 2.9, but 7 drops to 4.9
    // and is then set to 4.
    s.Speed = s.Speed - 2.1;
    if (s.Speed > cap) s.Speed = cap;
  }
  if (s.Speed <= 0) s.Speed = 0.2;
  s.X = s.X + step_x;
  s.Y = s.Y + step_y;
}

void ScanAhead(World& w, Ship& s, size_t index) {
  for (size_t j = 0; j < w.Ships.size(); ++j) {
    if (j == index) continue;
    Ship& other = *w.Ships[j];
    if (other.Clock < 0) continue;
    const double d = Dist(s, other);
    if (!(32 < d && d < 210)) continue;
    const double off = std::abs(s.Heading - BearingTo(s, other));
    // The second test covers the seam: heading 350 and bearing 10 degrees differ by 340, which is
    // above 330. The first match in list order wins, not the nearest, and replaces any current
    // target.
    if (off < pi / 6 || off > 11 * pi / 6) {
      s.Target = &other;
      return;
    }
  }
}

void Fire(World& w, Ship& s) {
  Ship& t = *s.Target;
  if (Dist(s, t) >= 700) return;
  if (w.Random(5 - s.Level) != 1) return;
  // No case for the seam at 0 and 2pi here, unlike the scan.
  if (std::abs(BearingTo(s, t) - s.Heading) >= pi / 6) return;
  FireVolley(w, s, s.Heading);
  if (Dist(s, t) >= 70) return;
  if (w.Random(5 - s.Level) == 1) {
    // Separate statements fix the order of the draws, which a single expression would leave open.
    const double u1 = w.Random();
    const double u2 = w.Random();
    FireVolley(w, s, s.Heading + (u1 - u2) * pi / 15);
  } else {
    const double b = BearingTo(s, t);
    const int32_t s1 = RandomSign(w);
    // Breaks off towards a point up to about 110 pixels away on each axis, with a random sign for
    // each.
    s.TargetX = Nearest(s.X + 70 * std::cos(b) * s1 * pi / 2);
    const int32_t s2 = RandomSign(w);
    s.TargetY = Nearest(s.Y + 70 * std::sin(b) * s2 * pi / 2);
    s.Speed = s.Speed / 4;
    s.Target = nullptr;
  }
}

}  // namespace

void PickRandomWaypoint(World& w, Ship& s) {
  s.TargetX = w.Random(w.W);
  s.TargetY = w.Random(w.H);
}

void MoveShip(World& w, uint16_t index) {
  Ship& s = *w.Ships[index];
  if (Ram(w, s, index)) return;
  KeepOrPickTarget(w, s);
  Steer(s);
  Move(s);
  if (s.Target == nullptr && std::abs(s.X - s.TargetX) < 32 && std::abs(s.Y - s.TargetY) < 32) {
    PickRandomWaypoint(w, s);
    s.Evading = false;
  }
  // Runs after the arrival check, so a ship that has just stopped evading can find a target and
  // fire in the same turn.
  if (!s.Evading) ScanAhead(w, s, index);
  if (s.Target != nullptr) Fire(w, s);
}

}  // namespace norvello
