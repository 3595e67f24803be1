#include <cmath>
#include <numbers>

#include "combat/world.h"

namespace norvello {

namespace {

constexpr double pi = std::numbers::pi;
constexpr Color kExhaust = 0x0000FF;

// Red dots behind the ship, from nearly opposite the nose (k = 1) to nearly opposite the motion (k = m),
// each stretched at random per axis.
void DrawExhaust(World& w, Canvas& c, const Ship& s) {
  const int32_t m = Nearest(s.Speed);
  for (int32_t k = m; k >= 1; --k) {
    const double a = s.Heading + (s.Course - s.Heading) / (s.Speed - k + 1);
    const double rho = 0.3 * k + 16;
    const int32_t ty = w.Random(3) + 1;
    const int32_t y = Nearest(s.Y + 16 + std::sin(a + pi) * rho * ty);
    const int32_t tx = w.Random(3) + 1;
    const int32_t x = Nearest(s.X + 16 + std::cos(a + pi) * rho * tx);
    PutBlock(c.Visible, x, y, kExhaust, c.Scale);
    c.Dirty.Drew(ScaleRect({x, y, x + 1, y + 1}, c.Scale));
  }
}

}  // namespace

int32_t HeadingToFrame(double h) {
  const int32_t f = (10 - Nearest(20 * h / pi)) % 40;
  return f < 0 ? f + 40 : f;
}

void DrawShip(World& w, Canvas& c, const Ship& s) {
  const int32_t px = Nearest(s.X);
  const int32_t py = Nearest(s.Y);
  const int32_t f = HeadingToFrame(s.Heading);
  const int32_t sx = 32 * (f % 10);
  const int32_t sy = 32 * (f / 10) + 128 * s.Level;
  // Mirrored top to bottom: only so does the frame HeadingToFrame picks point along (cos h, sin h).
  DrawSpriteMirrored(c.Visible, px, py, c.Sprites.ShipSheet, Rect{sx, sy, sx + 32, sy + 32}, c.Scale);
  c.Dirty.Drew(ScaleRect({px, py, px + 32, py + 32}, c.Scale));
  DrawExhaust(w, c, s);
}

}  // namespace norvello
