// The one rule of screen density that every backend applies to the dots per inch its window system
// reports: art made for an ordinary 96-dpi screen keeps its size at this scale.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace norvello {

inline constexpr double kOrdinaryDpi = 96;

// round(dpi / 96), a half away from zero, never below 1 (0 or less: unknown, gives 1). 144 dpi (150 %)
// gives 2, 240 dpi gives 3.
inline int32_t ScaleForDpi(double dpi) {
  return std::max<int32_t>(1, static_cast<int32_t>(std::lround(dpi / kOrdinaryDpi)));
}

}  // namespace norvello
