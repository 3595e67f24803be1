// Lean frames show exactly what the full-frame composition shows: the same pictures after every tick,
// and what they report as changed is all that a screen showing the previous frame needs.
#include <gtest/gtest.h>

#include <cstdint>

#include "show/show.h"
#include "korvane_support.h"

namespace norvello {
namespace {

using testing::ScratchDir;
using testing::WorkingDir;

// A desktop with pure white areas, so the first frame must carry the lightened background too.
Image Desktop(int32_t w, int32_t h) {
  Image d(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      if ((x / 128 + y / 96) % 3 != 0) d.SetPixel(x, y, 0x10000u * (x % 251) + 0x100u * (y % 241) + 40);
  return d;
}

struct Case {
  uint64_t seed;
  int32_t ships;
  int32_t scale = 1;
  int32_t width = 1024;  // the screen, in screen pixels
  int32_t height = 768;
};

class LeanFrameTest : public ::testing::TestWithParam<Case> {
 protected:
  ShowSettings Settings(bool full) const {
    ShowSettings s;
    s.ships = GetParam().ships;
    s.frames_fallback_dir = KORVANE_DIR;
    s.full_redraw = full;
    return s;
  }
  ScratchDir work_;
  WorkingDir cwd_{work_.path()};
};

TEST_P(LeanFrameTest, SameFramesAsTheFullCompositionAfterEveryTick) {
  const int32_t kW = GetParam().width, kH = GetParam().height;
  constexpr int kTicks = 10000;
  Show full(Settings(true));
  Show lean(Settings(false));
  full.Start(Desktop(kW, kH), GetParam().seed, GetParam().scale);
  lean.Start(Desktop(kW, kH), GetParam().seed, GetParam().scale);
  // What a window presenting only the changed parts would show.
  Image screen = Desktop(kW, kH);

  int explosions_seen = 0;
  for (int tick = 1; tick <= kTicks; ++tick) {
    full.Tick();
    lean.Tick();
    for (const Rect& r : lean.Changed()) screen.CopyRect(r.Left, r.Top, lean.Visible(), r);
    ASSERT_TRUE(lean.Visible() == full.Visible()) << "tick " << tick;
    ASSERT_TRUE(screen == full.Visible()) << "tick " << tick;
    if (!full.world().Explosions.empty()) ++explosions_seen;
  }
  EXPECT_GT(explosions_seen, 0);  // craters were stamped, so the background changed under the show
}

INSTANTIATE_TEST_SUITE_P(SeedsAndShips, LeanFrameTest,
                         // At a scale, on a screen whose size is no multiple of it, too: the things drawn
                         // reach into its last part of a world pixel.
                         ::testing::Values(Case{1, 4}, Case{2, 20}, Case{3, 60}, Case{4, 20, 2},
                                           Case{5, 20, 3, 1025, 770}),
                         [](const auto& info) {
                           const Case& c = info.param;
                           return "seed" + std::to_string(c.seed) + "_ships" + std::to_string(c.ships) +
                                  (c.scale == 1 ? "" : "_scale" + std::to_string(c.scale));
                         });

}  // namespace
}  // namespace norvello
