// The explosion frames and the scorch marks. Both are ORed onto the picture, so black is "nothing" and
// every colour only adds light: the fireball is bright, the scorch marks are dim browns and greys.
#include <cmath>
#include <numbers>

#include "tools/art.h"
#include "tools/art_common.h"

namespace norvello::art {
namespace {

constexpr double kPi = std::numbers::pi;

// Black-body-like ramp: dark red, red, orange, yellow, white.
Rgb Heat(double h) {
  h = std::clamp(h, 0.0, 1.0);
  if (h < 0.25) return Mix({0, 0, 0}, {150, 24, 8}, h / 0.25);
  if (h < 0.5) return Mix({150, 24, 8}, {240, 96, 16}, (h - 0.25) / 0.25);
  if (h < 0.75) return Mix({240, 96, 16}, {255, 206, 60}, (h - 0.5) / 0.25);
  return Mix({255, 206, 60}, {255, 255, 230}, (h - 0.75) / 0.25);
}

struct Spark {
  double angle, speed, size;
};

}  // namespace

Image DrawExplosionFrame(int32_t n) {
  constexpr int32_t kSize = 64;
  const double t = (n - 1) / 9.0;  // 0 at the flash, 1 at the last embers
  // The fireball swells fast and then slows; its heat peaks early and dies away.
  const double radius = 5 + 24 * (1 - std::pow(1 - t, 2.2));
  const double heat = n == 1 ? 1.0 : std::pow(1 - t, 1.3) * 1.15 + 0.05;
  const double hollow = Smoothstep(0.3, 0.9, t);    // the centre burns out first
  const double flare = std::max(0.0, 1 - t * 3.2);  // star-shaped rays of the first frames

  Image frame(kSize, kSize, kBlack);
  for (int32_t y = 0; y < kSize; ++y) {
    for (int32_t x = 0; x < kSize; ++x) {
      const double dx = x + 0.5 - 32, dy = y + 0.5 - 32;
      const double r = std::hypot(dx, dy), a = std::atan2(dy, dx);
      // Billows inside, lumps along the edge (noise sampled around a circle, so it closes up).
      const double billow = Fbm(x * 0.16 + n * 1.3, y * 0.16 - n * 0.9, 11);
      const double lump = Fbm(std::cos(a) * 2.2 + 7, std::sin(a) * 2.2 + n * 0.35, 23);
      const double edge = radius * (0.62 + 0.75 * lump);
      double h = 0;
      if (r < edge) {
        const double q = r / edge;
        h = heat * (1 - q * q) * (0.45 + 1.1 * billow);
        h *= 1 - hollow * 0.8 * std::exp(-q * q * 2.5);
      }
      // A faint, broken shock ring in the early frames.
      const double ring = std::exp(-std::pow((r - radius * 1.15) / 1.3, 2));
      h += ring * 0.18 * Smoothstep(0.6, 0.1, t) * Smoothstep(0.45, 0.65, lump) * (n > 1);
      // Flare rays.
      if (flare > 0) {
        const double rays =
            std::pow(std::abs(std::cos(a * 4 + 0.4)), 24) + std::pow(std::abs(std::cos(a * 3)), 40);
        h += flare * rays * std::exp(-r / (6 + 14 * t)) * 1.2;
        h += flare * std::exp(-r * r / 18) * 1.2;
      }
      // Smoke: grey where the fire has cooled, thinning out as it spreads.
      double smoke = 0;
      if (r < edge * 1.1)
        smoke = Smoothstep(0.25, 0.7, t) * (1 - t * 0.55) * (0.3 + billow) * (1 - r / (edge * 1.1));
      const Rgb c = Heat(h) + Rgb{72, 44, 34} * smoke;
      const Color v = ToOrSafeColor(c);
      if ((v & 0xE0E0E0) != 0) frame.SetPixel(x, y, v);
    }
  }

  // Sparks and embers flying outwards, the same set in every frame.
  Dice dice(1234);
  for (int32_t i = 0; i < 28; ++i) {
    const Spark s{dice.Between(0, 2 * kPi), dice.Between(0.55, 1.15), dice.Next()};
    if (n == 1) continue;
    const double d = (6 + 26 * s.speed) * (1 - std::pow(1 - t, 1.8));
    const int32_t sx = static_cast<int32_t>(std::floor(32 + std::cos(s.angle) * d));
    const int32_t sy = static_cast<int32_t>(std::floor(32 + std::sin(s.angle) * d));
    const double glow = std::clamp(1.05 - t * (0.8 + s.size * 0.5), 0.0, 1.0);
    if (glow <= 0.05) continue;
    const Color c = ToOrSafeColor(Heat(0.35 + 0.6 * glow));
    frame.SetPixel(sx, sy, c | frame.GetPixel(sx, sy));
    if (s.size > 0.6)
      frame.SetPixel(sx + 1, sy, ToOrSafeColor(Heat(0.3 + 0.4 * glow)) | frame.GetPixel(sx + 1, sy));
  }
  return frame;
}

Image DrawCrater(int32_t n) {
  constexpr int32_t kSize = 48;
  // Each mark its own kind: round with long streaks, a slanted oval, a wide splotch, a small star.
  struct Kind {
    double radius, stretch, tilt, rays, ray_length, ray_strength;
  };
  static constexpr Kind kKinds[4] = {{11.5, 1.0, 0.0, 7, 2.3, 0.42},
                                     {10.0, 1.45, 0.6, 4, 2.4, 0.4},
                                     {13.5, 1.1, 2.0, 12, 1.5, 0.25},
                                     {8.5, 1.0, 0.0, 11, 2.6, 0.45}};
  const Kind& kind = kKinds[(n - 1) & 3];
  const double radius = kind.radius, stretch = kind.stretch, tilt = kind.tilt;
  const double ray_count = kind.rays, ray_phase = 0.7 * n;
  const uint32_t seed = 40 + 7 * n;

  Image crater(kSize, kSize, kBlack);
  for (int32_t y = 0; y < kSize; ++y) {
    for (int32_t x = 0; x < kSize; ++x) {
      const double dx = x + 0.5 - 24, dy = y + 0.5 - 24;
      const double u = (dx * std::cos(tilt) + dy * std::sin(tilt)) / stretch;
      const double v = -dx * std::sin(tilt) + dy * std::cos(tilt);
      const double r = std::hypot(u, v), a = std::atan2(v, u);
      const double noise = Fbm(x * 0.18, y * 0.18, seed);
      const double lump = Fbm(std::cos(a) * 1.8 + n, std::sin(a) * 1.8, seed + 9);
      const double edge = radius * (0.65 + 0.7 * lump);
      double soot = 0;
      if (r < edge) soot = 0.45 + 0.35 * Smoothstep(0, edge, r);  // the burnt floor
      soot += std::exp(-std::pow((r - edge) / 1.7, 2)) * 0.75;    // the thrown-up rim
      const double rays = std::pow(std::abs(std::cos(a * ray_count * 0.5 + ray_phase)), 8);
      soot +=
          rays * Smoothstep(edge * kind.ray_length, edge, r) * (r > edge) * kind.ray_strength * (0.4 + noise);
      soot *= 0.65 + 0.6 * Fbm(x * 0.3, y * 0.3, seed + 5);  // grit
      if (soot < 0.08) continue;
      // Warm browns in the middle, ashy greys towards the edge; values stay low.
      const Rgb brown{52, 34, 20}, ash{36, 34, 32};
      const Rgb c = Mix(brown, ash, Smoothstep(edge * 0.6, edge * 1.4, r)) * std::min(soot, 1.2);
      crater.SetPixel(x, y, ToOrSafeColor(c));
    }
  }
  return crater;
}

}  // namespace norvello::art
