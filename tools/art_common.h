// Small helpers shared by the drawings: colours as floats, value noise and a fixed-seed generator.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/image.h"

namespace norvello::art {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

inline Rgb operator*(Rgb c, double k) {
  return {c.r * k, c.g * k, c.b * k};
}
inline Rgb operator+(Rgb a, Rgb b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Rgb Mix(Rgb a, Rgb b, double t) {
  return a * (1 - t) + b * t;
}

inline uint8_t Channel(double v) {
  return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// 0x00BBGGRR.
inline Color ToColor(Rgb c) {
  return Channel(c.r) | (uint32_t{Channel(c.g)} << 8) | (uint32_t{Channel(c.b)} << 16);
}

// The largest value not above `target` whose bits all lie in `mask`.
inline uint32_t LargestSubsetAtMost(uint32_t mask, uint32_t target) {
  uint32_t v = 0;
  for (uint32_t bit = 0x80; bit != 0; bit >>= 1)
    if ((mask & bit) && (v | bit) <= target) v |= bit;
  return v;
}

// For pictures that are ORed onto the screen: a warm colour (red >= green >= blue) whose green bits lie
// within its red bits and blue bits within its green bits. ORed onto black or any grey it then keeps
// red >= green >= blue, so fire and soot do not break up into green or violet speckles there.
inline Color ToOrSafeColor(Rgb c) {
  uint32_t r = Channel(c.r);
  r |= r >= 0x20 ? 0x1F : (r >> 1) | (r >> 2) | (r >> 3) | (r >> 4);
  const uint32_t g = LargestSubsetAtMost(r, Channel(c.g));
  const uint32_t b = LargestSubsetAtMost(g, Channel(c.b));
  return r | (g << 8) | (b << 16);
}

inline double Smoothstep(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// Value noise on an integer lattice, in [0, 1); `seed` picks an independent field.
inline double LatticeValue(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h =
      static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / 16777216.0;
}

inline double ValueNoise(double x, double y, uint32_t seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const auto ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
  const double tx = Smoothstep(0, 1, x - fx), ty = Smoothstep(0, 1, y - fy);
  const double a = LatticeValue(ix, iy, seed), b = LatticeValue(ix + 1, iy, seed);
  const double c = LatticeValue(ix, iy + 1, seed), d = LatticeValue(ix + 1, iy + 1, seed);
  return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
}

// Three octaves, in [0, 1).
inline double Fbm(double x, double y, uint32_t seed) {
  return (ValueNoise(x, y, seed) * 4 + ValueNoise(x * 2, y * 2, seed + 1) * 2 +
          ValueNoise(x * 4, y * 4, seed + 2)) /
         7;
}

// A small fixed-seed generator, so that the pictures are the same on every build.
class Dice {
 public:
  explicit Dice(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  double Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state_ >> 11) / 9007199254740992.0;
  }
  double Between(double lo, double hi) { return lo + (hi - lo) * Next(); }

 private:
  uint64_t state_;
};

}  // namespace norvello::art
