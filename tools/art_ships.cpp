// The ship: a round hull (a shaded dome with a dark rim), a pointed prow, twin cannons, a glass cockpit
// and two engine glows at the back. Every frame is rendered from the same geometry with 4 x 4 samples
// per pixel, directly in screen orientation (the sheet stores frames mirrored top to bottom), so that
// the light falls from the top left of the screen whatever the heading.
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <stdexcept>

#include "tools/art.h"
#include "tools/art_common.h"

namespace norvello::art {
namespace {

constexpr int32_t kFrame = 32;
constexpr int32_t kSamples = 4;
constexpr int32_t kMinCovered = 7;  // of 16 samples: a pixel is part of the ship from this on

constexpr double kHullRadius = 10.0;
constexpr double kNoseTip = 15.3;  // the prow's point, the ship's farthest point from its centre
constexpr double kNoseBase = 4.5;
constexpr double kNoseHalfWidth = 6.0;
constexpr double kGunOffset = 7.0;
constexpr double kGunHalfWidth = 1.0;
constexpr double kGunEnd = 12.0;
constexpr double kGunStart = 2.0;

const std::array<Rgb, 4> kBandColours = {{
    {240, 198, 40},  // yellow
    {218, 48, 42},   // red
    {58, 186, 72},   // green
    {52, 108, 232},  // blue
}};

struct Vec3 {
  double x, y, z;
};

Vec3 Normalized(Vec3 v) {
  const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / l, v.y / l, v.z / l};
}

double Dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

const Vec3 kLight = Normalized({-0.55, -0.65, 0.9});  // screen space: x right, y down, z towards the viewer

// Diffuse light with an ambient floor, and a specular glint.
Rgb Lit(Rgb base, Vec3 normal, double ambient, double shine) {
  const double d = std::max(0.0, Dot(normal, kLight));
  const double rz = 2 * Dot(normal, kLight) * normal.z - kLight.z;  // reflection towards the viewer
  const double spec = std::pow(std::max(0.0, rz), 18) * shine;
  return base * (ambient + 0.85 * d) + Rgb{255, 255, 255} * spec;
}

struct Axes {
  double fx, fy;  // forward (the nose) on the screen
  double sx, sy;  // sideways
};

// The colour of the ship at a point given relative to its centre, in screen space; nothing off the ship.
std::optional<Rgb> ShipAt(double dx, double dy, const Axes& a, Rgb base) {
  const double f = dx * a.fx + dy * a.fy;
  const double s = dx * a.sx + dy * a.sy;
  const double r = std::hypot(dx, dy);
  std::optional<Rgb> out;

  // Hull: a flattened dome with a dark rim that outlines it on bright desktops.
  if (r <= kHullRadius) {
    const double q = r / kHullRadius;
    const Vec3 n = Normalized({dx / kHullRadius * 0.9, dy / kHullRadius * 0.9, std::sqrt(1 - 0.8 * q * q)});
    Rgb c = Lit(base, n, 0.32, 0.5);
    if (r > kHullRadius - 1.15) c = c * 0.42;
    // A panel seam around the back half.
    if (std::abs(r - 6.6) < 0.4 && f < 2.5) c = c * 0.7;
    out = c;
  }

  // Engine nozzles in the back rim, glowing.
  for (double side : {-1.0, 1.0}) {
    if (f >= -10.4 && f <= -7.6 && std::abs(s - side * 3.2) <= 1.5) {
      const bool rim = f < -10.0 || f > -8.0 || std::abs(s - side * 3.2) > 1.1;
      out = rim ? Rgb{48, 42, 46} : Mix(Rgb{255, 220, 120}, Rgb{255, 110, 30}, (f + 10.0) / 2.0);
    }
  }

  // Cannons along both sides of the prow: gun-metal cylinders with dark muzzles.
  for (double side : {-1.0, 1.0}) {
    const double t = (s - side * kGunOffset) / kGunHalfWidth;
    if (std::abs(t) <= 1 && f >= kGunStart && f <= kGunEnd) {
      const Vec3 n = Normalized({a.sx * t, a.sy * t, std::sqrt(1 - t * t) + 0.2});
      out = f > kGunEnd - 1.3 ? Rgb{34, 34, 40} : Lit({128, 130, 142}, n, 0.3, 0.7);
    }
  }

  // Prow: a ridged wedge in a lighter tint, its sides catching the light differently.
  const double half = kNoseHalfWidth * (kNoseTip - f) / (kNoseTip - kNoseBase);
  if (f >= kNoseBase && f <= kNoseTip && std::abs(s) <= half) {
    const double side = s < 0 ? -1.0 : 1.0;
    const Vec3 n = Normalized({a.sx * side * 0.6 + a.fx * 0.2, a.sy * side * 0.6 + a.fy * 0.2, 0.8});
    Rgb c = Lit(Mix(base, {255, 255, 255}, 0.3), n, 0.38, 0.7);
    const double edge = std::min((half - std::abs(s)) * 0.87, f - kNoseBase);
    if (edge < 0.75) c = c * 0.45;
    out = c;
  }

  // Cockpit: dark glass with a bright reflection towards the light.
  const double cf = (f - 1.6) / 3.4, cs = s / 2.9;
  const double e = cf * cf + cs * cs;
  if (e <= 1) {
    Rgb c = Mix(Rgb{40, 70, 120}, Rgb{14, 22, 44}, std::sqrt(e));
    const double hx = dx - (a.fx * 1.6 - 1.0), hy = dy - (a.fy * 1.6 - 1.1);
    if (hx * hx + hy * hy < 1.6) c = Rgb{210, 230, 255};
    if (e > 0.72) c = Rgb{18, 22, 32};
    out = c;
  }
  return out;
}

// Nose direction on the screen: the stored frame is turned clockwise by theta from "up" and shown
// mirrored, which makes it (sin theta, cos theta) with y downwards.
Axes FrameAxes(double theta) {
  return {std::sin(theta), std::cos(theta), -std::cos(theta), std::sin(theta)};
}

// Pixel (c, r) of a frame `size` pixels wide, as the sheet stores it: the mean colour of the samples
// on the ship and how many of the 16 are.
struct Coverage {
  Rgb colour;
  int32_t covered = 0;
};
Coverage SamplePixel(int32_t c, int32_t r, int32_t size, const Axes& a, Rgb base) {
  const double unit = static_cast<double>(kFrame) / size;  // ship units per pixel
  Rgb sum;
  int32_t covered = 0;
  for (int32_t j = 0; j < kSamples; ++j) {
    for (int32_t i = 0; i < kSamples; ++i) {
      const double xs = (c + (i + 0.5) / kSamples) * unit, ys = (r + (j + 0.5) / kSamples) * unit;
      // Sheet row ys shows screen row 32 - ys.
      if (auto colour = ShipAt(xs - 16, 16 - ys, a, base)) {
        sum = sum + *colour;
        ++covered;
      }
    }
  }
  return {covered > 0 ? sum * (1.0 / covered) : Rgb{}, covered};
}

void RenderFrame(Image& sheet, int32_t left, int32_t top, double theta, Rgb base) {
  const Axes a = FrameAxes(theta);
  for (int32_t r = 0; r < kFrame; ++r) {
    for (int32_t c = 0; c < kFrame; ++c) {
      const Coverage p = SamplePixel(c, r, kFrame, a, base);
      if (p.covered < kMinCovered) continue;
      Color v = ToColor(p.colour);
      if ((v & 0xF0F0F0) == 0)
        v = 0x080808;  // black is the transparent colour: keep the darkest parts visible
      sheet.SetPixel(left + c, top + r, v);
    }
  }
}

}  // namespace

Image DrawShipSheet() {
  Image sheet(320, 528, kBlack);
  for (int32_t level = 0; level < 4; ++level) {
    for (int32_t k = 0; k < 40; ++k) {
      const double theta = k * 9.0 * std::numbers::pi / 180.0;
      RenderFrame(sheet, 32 * (k % 10), 128 * level + 32 * (k / 10), theta, kBandColours[level]);
    }
  }
  return sheet;
}

IconPicture DrawShip(int32_t level, int32_t frame, int32_t size) {
  if (level < 0 || level > 3 || frame < 0 || frame >= 40) throw std::invalid_argument("no such ship frame");
  if (size < 1 || size > 256) throw std::invalid_argument("a ship picture is 1 to 256 pixels wide");
  const Axes a = FrameAxes(frame * 9.0 * std::numbers::pi / 180.0);
  IconPicture p;
  p.size = size;
  p.argb.resize(static_cast<size_t>(size) * size);
  for (int32_t r = 0; r < size; ++r) {
    for (int32_t c = 0; c < size; ++c) {
      const Coverage s = SamplePixel(c, r, size, a, kBandColours[level]);
      if (s.covered == 0) continue;
      const uint32_t alpha =
          (static_cast<uint32_t>(s.covered) * 255 + kSamples * kSamples / 2) / (kSamples * kSamples);
      const Color v = ToColor(s.colour);  // 0x00BBGGRR
      p.argb[static_cast<size_t>(r) * size + c] =
          alpha << 24 | (v & 0xFF) << 16 | (v & 0xFF00) | ((v >> 16) & 0xFF);
    }
  }
  return p;
}

}  // namespace norvello::art
