#include <cmath>
#include <numbers>

#include "combat/world.h"

namespace norvello {

int32_t Nearest(double v) {
  return static_cast<int32_t>(std::nearbyint(v));
}

double AngleTo(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  constexpr double pi = std::numbers::pi;
  if (y2 == y1) return x2 > x1 ? 0.0 : pi;
  if (x2 == x1) return y2 > y1 ? pi / 2 : 3 * pi / 2;
  // Differences as 64-bit integers: points far off the screen must not overflow.
  const double t = static_cast<double>(int64_t{y2} - y1) / static_cast<double>(int64_t{x2} - x1);
  double a = x2 > x1 ? std::atan(t) : std::atan(t) + pi;
  if (a < 0) a += 2 * pi;
  return a;
}

int32_t RandomSign(World& w) {
  return w.Random(2) == 1 ? 1 : -1;
}

}  // namespace norvello
