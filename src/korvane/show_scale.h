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

// Ship blocks a tick may draw: ships times Scale^2. Each ship is drawn, its tiles restored and shown, at
// Scale^2 times its area in screen pixels, and ships overlap without end as they crowd a world that shrinks
// with the square of the scale: 500 ships at scale 16 would draw 131 million pixels a tick. At this bound
// the heaviest show keeps its tick within a few milliseconds on a screen of up to 7680 x 4320.
constexpr int32_t kMostShipBlocks = 2000;

// The most ships a show at `scale` flies: kMostShipBlocks / scale^2, at least 1. At scales 1 and 2 the
// bound is above the settings' own limit (korvane/settings_range.h), which it leaves as it is.
int32_t MostShipsAtScale(int32_t scale);

}  // namespace norvello
