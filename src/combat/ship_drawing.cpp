#include <algorithm>
#include <cmath>
#include <numbers>

#include "combat/world.h"

namespace norvello {

namespace {

constexpr double pi = std::numbers::pi;
constexpr Color kExhaust = 0x0000FF;

// Red dots behind the ship, from nearly opposite the nose (k = 1) to nearly opposite the motion (k = m),
// each stretched at random per axis.
void DrawExhaust(World& w, const Ship& s) {
  const int32_t m = Nearest(s.Speed);
  for (int32_t k = m; k >= 1; --k) {
    const double a = s.Heading + (s.Course - s.Heading) / (s.Speed - k + 1);
    const double rho = 0.3 * k + 16;
    const int32_t ty = w.Random(3) + 1;
    const int32_t y = Nearest(s.Y + 16 + std::sin(a + pi) * rho * ty);
    const int32_t tx = w.Random(3) + 1;
    const int32_t x = Nearest(s.X + 16 + std::cos(a + pi) * rho * tx);
    w.BackBuffer.SetPixel(x, y, kExhaust);
    w.Damage.Drew({x, y, x + 1, y + 1});
  }
}

}  // namespace

int32_t HeadingToFrame(double h) {
  const int32_t f = (10 - Nearest(20 * h / pi)) % 40;
  return f < 0 ? f + 40 : f;
}

void DrawShip(World& w, const Ship& s) {
  const int32_t px = Nearest(s.X);
  const int32_t py = Nearest(s.Y);
  const int32_t f = HeadingToFrame(s.Heading);
  const int32_t sx = 32 * (f % 10);
  const int32_t sy = 32 * (f / 10) + 128 * s.Level;
  // Mirrored top to bottom: only so does the frame HeadingToFrame picks point along (cos h, sin h).
  // Pixel for pixel as with GetPixel and SetPixel, on the stored words (black is 0 in both layouts), with
  // the parts outside the sheet (black) and outside the screen (ignored) clipped away first.
  const Image& sheet = w.ShipSheet;
  Image& frame = w.BackBuffer;
  const int32_t c0 = std::max(0, -px), c1 = std::min({32, sheet.Width() - sx, frame.Width() - px});
  const int32_t rows = std::min(32, sheet.Height() - sy);
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t y = py + 31 - r;
    if (y < 0 || y >= frame.Height()) continue;
    const uint32_t* src = sheet.Row(sy + r) + sx;
    uint32_t* dst = frame.Row(y);
    for (int32_t c = c0; c < c1; ++c)
      if (src[c] != 0) dst[px + c] = src[c];
  }
  w.Damage.Drew({px, py, px + 32, py + 32});
  DrawExhaust(w, s);
}

}  // namespace norvello
