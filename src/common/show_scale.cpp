/*
 * Settles a show's scale from the window and the screen.
 */
#include "common/show_scale.h"

namespace norvello {

int32_t ChooseScale(std::optional<int32_t> forced, int32_t density, int32_t width, int32_t height) {
  const int32_t largest = std::clamp(std::min(width, height), 1, kMaxScale);
  if (forced) return std::clamp(*forced, 1, largest);
  // Density 3 in a 1920 x 1080 window gives 2, as 1080 / 3 = 360 is below 480.
  int32_t s = std::clamp(density, 1, largest);
  while (s > 1 && (width / s < kMinWorldWidth || height / s < kMinWorldHeight)) --s;
  return s;
}

}  // namespace norvello
