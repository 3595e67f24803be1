// The scale of a show: how many screen pixels each way stand for one world pixel.
#pragma once

#include <cstdint>
#include <optional>

namespace norvello {

// The smallest world a show makes of a window on its own accord: room for a fight of 20 ships.
constexpr int32_t kMinWorldWidth = 640;
constexpr int32_t kMinWorldHeight = 480;

// The scale of a show in a window of `width` x `height` screen pixels. `forced` (the command line's)
// when given; else the screen's `density` (SaverWindow::DensityScale), lowered while the world would be
// smaller than kMinWorldWidth x kMinWorldHeight, so that a small window, such as the preview of a
// screen-saver settings program, shows the fight at scale 1 even on a dense screen. Always within
// 1 .. kMaxScale, and never so large that the world would have no pixel.
int32_t ChooseScale(std::optional<int32_t> forced, int32_t density, int32_t width, int32_t height);

}  // namespace norvello
