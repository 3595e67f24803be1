/*
 * Turns the outputs' logical rectangles into rectangles of one picture, in two passes. The first
 * finds their bounding box and the largest scale; the second needs both final, since a later
 * output can move the origin or raise the scale. Parts and steps keep the input order, by which
 * WaylandSaverWindow::Map indexes them.
 */
#include "platform/wayland/layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace norvello::wayland {

Layout LayOut(const std::vector<OutputGeometry>& outputs, bool fractional) {
  Layout layout;
  if (outputs.empty()) return layout;
  int64_t left = std::numeric_limits<int32_t>::max(), top = left;
  int64_t right = std::numeric_limits<int32_t>::min(), bottom = right;
  int32_t integer_scale = 1;
  double ratio = 1;
  for (const OutputGeometry& o : outputs) {
    const int32_t w = std::max(o.width, 1), h = std::max(o.height, 1);
    left = std::min<int64_t>(left, o.x);
    top = std::min<int64_t>(top, o.y);
    right = std::max<int64_t>(right, int64_t{o.x} + w);
    bottom = std::max<int64_t>(bottom, int64_t{o.y} + h);
    integer_scale = std::max(integer_scale, o.scale);
    if (o.width > 0 && o.device_width > 0) ratio = std::max(ratio, double(o.device_width) / o.width);
  }
  layout.origin_x = static_cast<int32_t>(left);
  layout.origin_y = static_cast<int32_t>(top);
  // A ratio within a hundredth of a whole number is that number (a mode of 1366 at scale 2 gives 683).
  if (fractional && std::abs(ratio - std::round(ratio)) > 0.01) {
    layout.scale = ratio;
    layout.integer_scale = false;
  } else {
    layout.scale = fractional ? std::max<double>(std::round(ratio), integer_scale) : integer_scale;
  }
  // Edges are rounded, not sizes, so neighbours sharing a logical edge meet at the same pixel: at
  // scale 1.5, an edge 683 from the origin is 1025 for both.
  const auto at = [&](int64_t logical, int64_t origin) {
    return static_cast<int32_t>(std::lround(double(logical - origin) * layout.scale));
  };
  layout.width = at(right, left);
  layout.height = at(bottom, top);
  for (const OutputGeometry& o : outputs) {
    const int32_t w = std::max(o.width, 1), h = std::max(o.height, 1);
    layout.parts.push_back(
        {at(o.x, left), at(o.y, top), at(int64_t{o.x} + w, left), at(int64_t{o.y} + h, top)});
    // The output's own scale, by the rule that gives the layout's.
    int32_t own = std::max(o.scale, 1);
    if (fractional && o.width > 0 && o.device_width > 0)
      own = std::max<int32_t>(own, static_cast<int32_t>(std::lround(double(o.device_width) / o.width)));
    const int32_t whole = static_cast<int32_t>(layout.scale);
    // At layout scale 2 an output of own scale 1 gets step 2; at 3 against 2 there is a remainder,
    // so step 1. `own` is at least 1, so never a zero divisor.
    layout.steps.push_back(layout.integer_scale && whole % own == 0 ? whole / own : 1);
  }
  return layout;
}

}  // namespace norvello::wayland
