// The size and scale of a show, and every limit that bounds them, in one place. The scale is how many
// screen pixels each way stand for one world pixel: the world's pictures are pixel art made for an
// ordinary 96-dpi screen, and on a denser screen each world pixel covers an s x s block, so the art keeps
// its size. A backend reports its screen's density (ScaleForDpi), the saver chooses the scale once
// (ChooseScale), and the show divides the window by it into the world.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace norvello {

inline constexpr double kOrdinaryDpi = 96;

// The largest scale a show takes: a 1,536-dpi screen, far beyond any made.
inline constexpr int32_t kMaxScale = 16;

// The smallest world a show makes of a window on its own accord: room for a fight of 20 ships.
inline constexpr int32_t kMinWorldWidth = 640;
inline constexpr int32_t kMinWorldHeight = 480;

// Ship blocks a tick may draw: ships times scale^2. Each ship is drawn, its tiles restored and shown, at
// scale^2 times its area in screen pixels, and ships overlap without end as they crowd a world that shrinks
// with the square of the scale: 500 ships at scale 16 would draw 131 million pixels a tick. At this bound
// the heaviest show on a screen of up to 7680 x 4320 still runs 100 ticks a second beside its X server on
// two cores; at twice it (500 ships at scale 2) the show fell to about 80.
inline constexpr int32_t kMostShipBlocks = 1000;

// round(dpi / 96), a half away from zero, never below 1 (0 or less: unknown, gives 1). 144 dpi (150 %)
// gives 2, 240 dpi gives 3.
inline int32_t ScaleForDpi(double dpi) {
  return std::max<int32_t>(1, static_cast<int32_t>(std::lround(dpi / kOrdinaryDpi)));
}

// The scale of a show in a window of `width` x `height` screen pixels. `forced` (the command line's)
// when given; else the screen's `density` (SaverWindow::DensityScale), lowered while the world would be
// smaller than kMinWorldWidth x kMinWorldHeight, so that a small window, such as the preview of a
// screen-saver settings program, shows the fight at scale 1 even on a dense screen. Always within
// 1 .. kMaxScale, and never so large that the world would have no pixel.
int32_t ChooseScale(std::optional<int32_t> forced, int32_t density, int32_t width, int32_t height);

// The most ships a show at `scale` flies: kMostShipBlocks / scale^2, at least 1; a scale below 1 counts
// as 1. At scale 1 the bound is above the ships setting's own limit, which it leaves as it is.
constexpr int32_t MostShipsAtScale(int32_t scale) {
  const int64_t s = std::max(scale, 1);
  return static_cast<int32_t>(std::max<int64_t>(kMostShipBlocks / (s * s), 1));
}

}  // namespace norvello
