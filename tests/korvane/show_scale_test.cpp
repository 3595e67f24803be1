// A show at a scale: the scale chosen for a window, the world of the window's size divided by it, the
// same fight as the unscaled show of that world size, and its pictures blown up.
#include "common/show_scale.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "korvane/desktop_picture.h"
#include "show/show.h"
#include "korvane/trace.h"
#include "korvane_support.h"

namespace norvello {
namespace {

using testing::ScratchDir;
using testing::WorkingDir;

TEST(ChooseScale, Table) {
  const struct {
    const char* name;
    std::optional<int32_t> forced;
    int32_t density;
    int32_t width, height;
    int32_t scale;
  } cases[] = {
      {"an ordinary screen", std::nullopt, 1, 1920, 1080, 1},
      {"a dense screen", std::nullopt, 2, 3840, 2160, 2},
      {"denser still", std::nullopt, 3, 3840, 2160, 3},
      {"a world of just 640 x 480", std::nullopt, 4, 2560, 1920, 4},
      {"lowered until the world is 640 wide", std::nullopt, 4, 2400, 2400, 3},
      {"lowered until the world is 480 high", std::nullopt, 4, 3840, 1900, 3},
      {"a small preview window on a dense screen", std::nullopt, 2, 400, 300, 1},
      {"a window just large enough", std::nullopt, 2, 1280, 960, 2},
      {"a window a pixel short", std::nullopt, 2, 1279, 960, 1},
      {"no density known", std::nullopt, 0, 3840, 2160, 1},
      {"a density beyond the largest scale", std::nullopt, 40, 16384, 16384, kMaxScale},
      {"forced wins over the density", 1, 2, 3840, 2160, 1},
      {"forced wins over the smallest world", 3, 1, 400, 300, 3},
      {"forced, but a world needs a pixel", 8, 1, 5, 4, 4},
      {"forced on an empty window", 2, 1, 0, 0, 1},
      {"forced below 1", -2, 2, 3840, 2160, 1},
      {"forced beyond the largest scale", 99, 1, 3840, 2160, kMaxScale},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseScale(c.forced, c.density, c.width, c.height), c.scale) << c.name;
}

class ScaledShowTest : public ::testing::Test {
 protected:
  static ShowSettings Settings(int32_t ships) {
    ShowSettings s;
    s.ships = ships;
    s.shield = 2;
    s.frames_fallback_dir = KORVANE_DIR;
    return s;
  }
  ScratchDir work_;
  WorkingDir cwd_{work_.path()};
};

TEST_F(ScaledShowTest, TheWorldIsTheWindowDividedByTheScaleAndTheLayersKeepTheirSize) {
  const struct {
    int32_t width, height, scale;
    int32_t world_w, world_h, world_scale;
  } cases[] = {
      {3840, 2160, 2, 1920, 1080, 2}, {641, 481, 2, 320, 240, 2},
      {962, 722, 3, 320, 240, 3},     {5, 4, 4, 1, 1, 4},  // the largest scale that leaves a world
      {300, 200, 1, 300, 200, 1},
  };
  for (const auto& c : cases) {
    Show show(Settings(4));
    show.Start(BuiltInDesktop(c.width, c.height), 1, c.scale);
    const World& w = show.world();
    const Canvas& canvas = show.canvas();
    EXPECT_EQ(w.W, c.world_w) << c.width << "x" << c.height << " at " << c.scale;
    EXPECT_EQ(w.H, c.world_h) << c.width << "x" << c.height << " at " << c.scale;
    EXPECT_EQ(canvas.Scale, c.world_scale);
    EXPECT_EQ(canvas.ScreenRect(), (Rect{0, 0, c.width, c.height}));
    EXPECT_EQ(canvas.Background.Width(), c.width);
    EXPECT_EQ(canvas.Visible.Height(), c.height);
  }
}

// The ships a show flies at its scale: at most kMostShipBlocks / scale^2 (at least one), with one line
// when fewer fly than were asked for, and nothing changed below the bound.
TEST_F(ScaledShowTest, AtALargeScaleFewerShipsFlyWithANote) {
  const struct {
    int32_t ships, scale;
    int32_t flown;
    const char* note;
  } cases[] = {
      {500, 1, 500, ""},
      {500, 2, 250, "Korvane: 500 ships are more than a show at scale 2 can fly; flying 250\n"},
      {250, 2, 250, ""},
      {500, 3, 111, "Korvane: 500 ships are more than a show at scale 3 can fly; flying 111\n"},
      {500, 16, 3, "Korvane: 500 ships are more than a show at scale 16 can fly; flying 3\n"},
      {10, 10, 10, ""},
      {11, 10, 10, "Korvane: 11 ships are more than a show at scale 10 can fly; flying 10\n"},
      {3, 16, 3, ""},
      {0, 16, 0, ""},
      {-5, 16, -5, ""},
  };
  for (const auto& c : cases) {
    std::ostringstream notes;
    ShowSettings settings = Settings(c.ships);
    settings.notes = &notes;
    Show show(settings);
    show.Start(BuiltInDesktop(1920, 1080), 1, c.scale);
    EXPECT_EQ(show.world().ShipsNumber, c.flown) << c.ships << " at " << c.scale;
    EXPECT_EQ(notes.str(), c.note) << c.ships << " at " << c.scale;
  }
  EXPECT_EQ(MostShipsAtScale(1), kMostShipBlocks);
  EXPECT_EQ(MostShipsAtScale(0), kMostShipBlocks);  // a scale below 1 counts as 1
}

// True when `big` is `small` blown up s times (each pixel an s x s block); `big` is s times as large.
bool IsBlownUp(const Image& big, const Image& small, int32_t s) {
  if (big.Width() != small.Width() * s || big.Height() != small.Height() * s) return false;
  for (int32_t y = 0; y < big.Height(); ++y) {
    const uint32_t* b = big.Row(y);
    const uint32_t* a = small.Row(y / s);
    for (int32_t x = 0; x < small.Width(); ++x)
      for (int32_t k = 0; k < s; ++k)
        if (b[x * s + k] != a[x]) return false;
  }
  return true;
}

Image BlowUp(const Image& small, int32_t s) {
  Image big(small.Width() * s, small.Height() * s);
  for (int32_t y = 0; y < big.Height(); ++y)
    for (int32_t x = 0; x < big.Width(); ++x) big.Row(y)[x] = small.Row(y / s)[x / s];
  return big;
}

// On a desktop that is itself blown up (a flat one among them), the show at scale s plays the fight of
// the unscaled show of the world's size, and every frame, background and craters included, is the
// unscaled one blown up.
TEST_F(ScaledShowTest, OnABlownUpDesktopEveryFrameIsTheUnscaledFrameBlownUp) {
  constexpr int32_t kW = 320, kH = 240;
  constexpr int kTicks = 1200;
  const Image desktop = BuiltInDesktop(kW, kH);  // pure white areas and flat colours
  // 5: a block that is no divisor of a tile, so a tile holds parts of blocks.
  for (int32_t s : {2, 3, 5}) {
    Show one(Settings(20));
    Show scaled(Settings(20));
    one.Start(desktop, 5, 1);
    scaled.Start(BlowUp(desktop, s), 5, s);
    int explosions_seen = 0;
    for (int tick = 1; tick <= kTicks; ++tick) {
      one.Tick();
      scaled.Tick();
      ASSERT_EQ(TraceLine(tick, scaled.world()), TraceLine(tick, one.world()))
          << "scale " << s << " tick " << tick;
      ASSERT_TRUE(IsBlownUp(scaled.Visible(), one.Visible(), s)) << "scale " << s << " tick " << tick;
      if (!one.world().Explosions.empty()) ++explosions_seen;
    }
    EXPECT_TRUE(IsBlownUp(scaled.Background(), one.Background(), s)) << "scale " << s;
    // The case means something only with explosions drawn and craters stamped.
    EXPECT_GT(explosions_seen, 100) << "scale " << s;
    Image untouched = desktop;
    LightenWhite(untouched);
    EXPECT_FALSE(one.Background() == untouched) << "scale " << s;
  }
}

}  // namespace
}  // namespace norvello
