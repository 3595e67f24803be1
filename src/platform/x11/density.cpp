#include "platform/x11/density.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/show_scale.h"

namespace norvello::x11 {

namespace {

// Beyond this the scale is of no use to anyone; the show brings it within its own limit anyway.
constexpr double kMaxDpi = kOrdinaryDpi * 64;

std::optional<int32_t> WholeNumber(const std::string& text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || p != end || value < 1) return std::nullopt;
  return value;
}

std::optional<double> Dpi(const std::string& text) {
  // Resource values may carry blanks around them.
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  const size_t last = text.find_last_not_of(" \t");
  double value = 0;
  const char* begin = text.data() + first;
  const char* end = text.data() + last + 1;
  const auto [p, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || p != end || !(value > 0) || value > kMaxDpi) return std::nullopt;
  return value;
}

// Servers that know nothing report a made-up size, and some screens report their aspect ratio (16 x 9
// "millimetres") or centimetres: only a size that could be a real screen counts.
std::optional<double> PhysicalDpi(const DensityFacts& f) {
  if (f.width_px <= 0 || f.height_px <= 0 || f.width_mm < 180 || f.height_mm < 100) return std::nullopt;
  const double x = f.width_px * 25.4 / f.width_mm, y = f.height_px * 25.4 / f.height_mm;
  if (std::abs(x - y) > 0.1 * std::max(x, y)) return std::nullopt;
  const double dpi = (x + y) / 2;
  if (dpi < 50 || dpi > 600) return std::nullopt;
  return dpi;
}

}  // namespace

Density ChooseDensity(const DensityFacts& facts) {
  if (facts.gdk_scale)
    if (const auto s = WholeNumber(*facts.gdk_scale)) return {*s, Density::Source::GdkScale};
  if (facts.xft_dpi)
    if (const auto dpi = Dpi(*facts.xft_dpi)) return {ScaleForDpi(*dpi), Density::Source::XftDpi};
  if (const auto dpi = PhysicalDpi(facts)) return {ScaleForDpi(*dpi), Density::Source::PhysicalSize};
  return {};
}

std::optional<std::string> XftDpiResource(const char* resources) {
  if (resources == nullptr) return std::nullopt;
  XrmInitialize();
  const XrmDatabase db = XrmGetStringDatabase(resources);
  if (db == nullptr) return std::nullopt;
  char* type = nullptr;
  XrmValue value{};
  std::optional<std::string> found;
  if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr)
    found = std::string(value.addr, strnlen(value.addr, value.size));
  XrmDestroyDatabase(db);
  return found;
}

DensityFacts ReadDensityFacts(Display* dpy, int screen) {
  DensityFacts f;
  if (const char* env = std::getenv("GDK_SCALE")) f.gdk_scale = env;
  f.xft_dpi = XftDpiResource(XResourceManagerString(dpy));
  f.width_px = DisplayWidth(dpy, screen);
  f.height_px = DisplayHeight(dpy, screen);
  f.width_mm = DisplayWidthMM(dpy, screen);
  f.height_mm = DisplayHeightMM(dpy, screen);
  return f;
}

}  // namespace norvello::x11
