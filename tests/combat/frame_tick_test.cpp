#include <stdexcept>
#include <string>

#include "world_fixture.h"

namespace norvello::testing {
namespace {

constexpr Color kBackground = 0x000010;
constexpr Color kFrame6 = 0x001000;
constexpr Color kBand[4] = {0x0000AA, 0xAA0000, 0x00AA00, 0xAAAA00};
constexpr Color kExhaust = 0x0000FF;

class FrameTickTest : public WorldTest {
 protected:
  FrameTickTest() {
    canvas.Background = Image(w.W, w.H, kBackground);
    canvas.Visible = Image(w.W, w.H, kWhite);
    // Every frame of band L is a full square of its band colour.
    canvas.Sprites.ShipSheet = Image(320, 528, kBlack);
    for (int32_t level = 0; level < 4; ++level)
      for (int32_t y = 128 * level; y < 128 * level + 128; ++y)
        for (int32_t x = 0; x < 320; ++x) canvas.Sprites.ShipSheet.SetPixel(x, y, kBand[level]);
    canvas.Sprites.ExplosionStrip = Image(3200, 64, kBlack);
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 64; ++x) canvas.Sprites.ExplosionStrip.SetPixel(6 * 64 + x, y, kFrame6);
    canvas.Sprites.CraterStrip = Image(192, 48, 0x300000);
  }
  void Tick() { FrameTick(w, canvas, loader); }
  bool AnyShipDrawn() const {
    for (int32_t y = 0; y < w.H; ++y)
      for (int32_t x = 0; x < w.W; ++x)
        for (Color band : kBand)
          if (canvas.Visible.GetPixel(x, y) == band) return true;
    return false;
  }

  int loads = 0;
  std::function<void(SpriteImages&)> loader = [this](SpriteImages&) { ++loads; };
};

TEST_F(FrameTickTest, SetUpTickCreatesWaitingShipsThenLoadsFramesAndDrawsNothing) {
  w.ShipsNumber = 3;
  size_t ships_at_load = 0;
  const SpriteImages* loaded_into = nullptr;
  loader = [&](SpriteImages& sprites) {
    ++loads;
    ships_at_load = w.Ships.size();
    loaded_into = &sprites;
  };
  rng.Int(250, 0).Int(250, 249).Int(250, 5);
  Tick();
  ASSERT_EQ(w.Ships.size(), 3u);
  EXPECT_EQ(w.Ships[0]->Clock, -1);
  EXPECT_EQ(w.Ships[1]->Clock, -250);
  EXPECT_EQ(w.Ships[2]->Clock, -6);
  EXPECT_EQ(w.Ships[2]->Id, 3u);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(ships_at_load, 3u);
  EXPECT_EQ(loaded_into, &canvas.Sprites);
  EXPECT_EQ(canvas.Visible, Image(w.W, w.H, kWhite));
  EXPECT_EQ(w.FrameNo, 1);
  EXPECT_FALSE(w.Busy);
}

TEST_F(FrameTickTest, NoShipsForZeroOrNegativeCountsAndEveryFrameIsTheBackground) {
  for (const int32_t count : {0, -2}) {
    w.FrameNo = 0;
    w.ShipsNumber = count;
    Tick();
    EXPECT_TRUE(w.Ships.empty());
    Tick();
    // The full-frame copies move the whole picture: no column or row at the edges is left out.
    EXPECT_EQ(canvas.Visible, canvas.Background);
    EXPECT_EQ(canvas.Visible.GetPixel(w.W - 1, w.H - 1), kBackground);
  }
  EXPECT_EQ(loads, 2);
}

TEST_F(FrameTickTest, BusyTickDoesNothing) {
  w.ShipsNumber = 2;
  w.Busy = true;
  Tick();
  EXPECT_EQ(w.FrameNo, 0);
  EXPECT_EQ(loads, 0);
  EXPECT_TRUE(w.Ships.empty());
  EXPECT_TRUE(w.Busy);

  // A tick that arrives inside a tick (here: from the frame loader) is refused.
  w.Busy = false;
  loader = [&](SpriteImages&) {
    ++loads;
    FrameTick(w, canvas, loader);
    EXPECT_EQ(w.FrameNo, 0);
    EXPECT_TRUE(w.Busy);
  };
  rng.Int(250, 3).Int(250, 4);
  Tick();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(w.Ships.size(), 2u);
  EXPECT_EQ(w.FrameNo, 1);
  EXPECT_FALSE(w.Busy);
}

TEST_F(FrameTickTest, FrameNoWrapsToOneNeverToZero) {
  w.ShipsNumber = 2;  // a second set-up tick would draw, and the script forbids it
  const struct { int32_t before, after; } cases[] = {{1, 2}, {16777214, 16777215}, {16777215, 1}};
  for (const auto& c : cases) {
    w.FrameNo = c.before;
    Tick();
    EXPECT_EQ(w.FrameNo, c.after) << c.before;
  }
  EXPECT_EQ(loads, 0);
}

TEST_F(FrameTickTest, FrameLoadErrorPassesOnWithBusyClearedAndFrameNoZero) {
  w.ShipsNumber = 1;
  loader = [](SpriteImages&) { throw std::runtime_error("cannot load KADR3.BMP"); };
  rng.Int(250, 9);
  EXPECT_THROW(Tick(), std::runtime_error);
  EXPECT_FALSE(w.Busy);
  EXPECT_EQ(w.FrameNo, 0);
  EXPECT_EQ(w.Ships.size(), 1u);  // what was created before the error stays
}

// A frame is composed in the visible image itself: one that fails part way leaves the bare background
// there, a whole picture for a window that repaints before the next tick, and never part of a frame.
TEST_F(FrameTickTest, ErrorInADrawingTickLeavesTheBackgroundAndTheNextTickRunsInFull) {
  w.FrameNo = 5;
  canvas.Visible.Fill(0x222222);
  Cruising(100, 100);  // moves to (101, 100)
  PutShot(117, 116, 0, 0x123456);
  rng.Int(3, 0, 2);  // one exhaust dot
  try {
    Tick();
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Unknown fire color");
  }
  EXPECT_FALSE(w.Busy);
  EXPECT_EQ(w.FrameNo, 5);
  // The ship was drawn before the shot failed; none of it stays.
  EXPECT_EQ(canvas.Visible, canvas.Background);

  rng.Int(3, 0, 6);  // Speed 2.68 now: three dots
  Tick();
  EXPECT_EQ(w.FrameNo, 6);
  EXPECT_TRUE(w.Fires.empty());  // the spent shot is gone
  EXPECT_EQ(canvas.Visible.GetPixel(110, 110), kBand[0]);
  EXPECT_EQ(canvas.Dirty.Shown, (std::vector<Rect>{canvas.ScreenRect()}));
}

// Bottom to top: background, explosions, ships (a lower index over a higher one), shots.
TEST_F(FrameTickTest, LayersOfAFrame) {
  w.FrameNo = 1;
  Ship& s0 = Cruising(100, 100, 1);  // moves to (101, 100)
  Cruising(130, 130, 0);              // moves to (131, 130): the squares share (131..132, 130..131)
  (void)s0;
  w.Explosions.push_back(std::make_unique<Explosion>(Explosion{60, 60, 50}));  // frame 6 after ageing
  PutShot(70, 105, 0, 0xFF0000);  // moves to (95, 105), then drawn to (109, 105) over ship 0
  rng.Int(3, 0, 4);            // one exhaust dot each, ship 1's first
  Tick();
  const Image& img = canvas.Visible;
  EXPECT_EQ(img.GetPixel(300, 300), kBackground);
  EXPECT_EQ(img.GetPixel(80, 80), kBackground | kFrame6);  // ORed over the background
  EXPECT_EQ(img.GetPixel(110, 110), kBand[1]);             // ship 0 replaces the explosion's pixels
  EXPECT_EQ(img.GetPixel(150, 150), kBand[0]);             // ship 1
  EXPECT_EQ(img.GetPixel(131, 130), kBand[1]);             // ship 0 covers ship 1
  EXPECT_EQ(img.GetPixel(132, 131), kBand[1]);
  EXPECT_EQ(img.GetPixel(133, 131), kBand[0]);
  EXPECT_EQ(img.GetPixel(131, 146), kExhaust);   // ship 1's dot, on its own sprite
  EXPECT_EQ(img.GetPixel(101, 116), kExhaust);   // ship 0's
  EXPECT_EQ(img.GetPixel(105, 105), 0xFF0000u);  // the shot over ship 0
  EXPECT_EQ(img.GetPixel(96, 105), 0xFF0000u);   // and over the explosion
  EXPECT_EQ(img.GetPixel(110, 105), kBand[1]);   // the stroke's end point is not set
}

// Each explosion frame shows for ten ticks: a lean frame shows it once, then neither restores nor shows
// its tiles again until it ends, while the picture stays the composed one.
TEST_F(FrameTickTest, AnExplosionFrameIsShownOnceForItsTenTicks) {
  w.FrameNo = 1;
  w.Explosions.push_back(std::make_unique<Explosion>(Explosion{60, 60, 50}));
  Tick();  // frame 6 from Timer 49; the first lean frame shows the whole screen
  Image expected(w.W, w.H, kBackground);
  expected.OrRect(60, 60, canvas.Sprites.ExplosionStrip, Rect{6 * 64, 0, 7 * 64, 64});
  EXPECT_EQ(canvas.Visible, expected);
  for (int32_t timer = 48; timer >= 40; --timer) {
    Tick();
    EXPECT_TRUE(canvas.Dirty.Shown.empty()) << "Timer " << timer;
    EXPECT_EQ(canvas.Visible, expected) << "Timer " << timer;
  }
  Tick();  // Timer 39: frame 7, all black here, so the background comes back
  EXPECT_EQ(canvas.Visible, Image(w.W, w.H, kBackground));
  EXPECT_EQ(canvas.Dirty.Shown, (std::vector<Rect>{{48, 48, 128, 128}}));
}

TEST_F(FrameTickTest, CraterShowsFromTheNextFrame) {
  w.FrameNo = 1;
  w.Explosions.push_back(std::make_unique<Explosion>(Explosion{200, 200, 76}));
  rng.Int(4, 1);
  Tick();
  EXPECT_EQ(canvas.Background.GetPixel(210, 210), kBackground | 0x300000);
  EXPECT_EQ(canvas.Visible.GetPixel(210, 210), kBackground);
  Tick();
  EXPECT_EQ(canvas.Visible.GetPixel(210, 210), kBackground | 0x300000);
}

TEST_F(FrameTickTest, RammedShipBelowTheRammerIsReplacedInTheSameTick) {
  w.FrameNo = 1;
  Waiting();
  Ship& rammed = Flying(110, 100);
  Waiting();
  Ship& rammer = Cruising(100, 100);
  Waiting();
  Waiting();
  const uint32_t rammed_id = rammed.Id;
  rng.Int(250, 10).Int(250, 20);
  Tick();
  ASSERT_EQ(w.Ships.size(), 6u);
  for (const auto& s : w.Ships) EXPECT_NE(s->Id, rammed_id);
  EXPECT_EQ(w.Ships[2].get(), &rammer);
  EXPECT_TRUE(rammer.Wrecked);
  EXPECT_EQ(rammer.Clock, -10);  // -11, then its own clock step
  EXPECT_EQ(w.Ships[5]->Clock, -21);
  EXPECT_EQ(w.Ships[5]->Id, 7u);
  EXPECT_FALSE(AnyShipDrawn());
  EXPECT_EQ(w.Explosions.size(), 2u);
  EXPECT_EQ(w.Explosions[0]->Timer, 100);  // aged first in the next tick

  Tick();
  ASSERT_EQ(w.Ships.size(), 6u);
  EXPECT_EQ(w.Ships[4]->Clock, -20);  // the replacement's first turn
  EXPECT_EQ(w.Ships[5]->Clock, -10);  // the rammer's replacement, appended
  EXPECT_EQ(w.Ships[5]->Id, 8u);
  EXPECT_EQ(w.Explosions[0]->Timer, 99);
}

TEST_F(FrameTickTest, RammedShipAboveTheRammerWasDrawnAndIsReplacedInTheNextTick) {
  w.FrameNo = 1;
  Waiting();
  Waiting();
  Waiting();
  Ship& rammer = Cruising(100, 100);
  Waiting();
  Ship& rammed = Flying(133, 100, kPi);  // 33 px away; its own move brings it to 30
  rammed.Speed = 2;
  rammed.Evading = true;
  rammed.TargetX = -5000;
  rammed.TargetY = 100;
  rng.Int(3, 0, 6);             // its three exhaust dots
  rng.Int(250, 0).Int(250, 0);  // both countdowns -1
  Tick();
  EXPECT_EQ(rammed.X, 130);
  EXPECT_TRUE(rammed.Wrecked);
  EXPECT_EQ(w.Ships[5].get(), &rammed);
  EXPECT_EQ(canvas.Visible.GetPixel(150, 120), kBand[0]);     // drawn before it was rammed
  EXPECT_EQ(canvas.Visible.GetPixel(110, 110), kBackground);  // the rammer is not drawn
  EXPECT_EQ(rammer.Clock, -1);                          // a rammer at -1 stays at -1

  Tick();  // both replaced, the replacements appended in turn order: rammed's first
  ASSERT_EQ(w.Ships.size(), 6u);
  EXPECT_EQ(w.Ships[4]->Clock, -1);
  EXPECT_EQ(w.Ships[5]->Clock, -1);
  EXPECT_FALSE(AnyShipDrawn());

  // Two ticks after the ramming both replacements respawn at their first turn and are drawn.
  rng.Int(640, 1).Int(480, 2).Real(0).Int(16, 0).Int(640, 300).Int(480, 300);
  rng.Int(640, 1).Int(480, 2).Real(0).Int(16, 0).Int(640, 400).Int(480, 300);
  Tick();
  EXPECT_EQ(w.Ships[5]->Clock, 0);
  EXPECT_EQ(w.Ships[5]->X, 300);
  EXPECT_EQ(w.Ships[4]->X, 400);
  EXPECT_EQ(canvas.Visible.GetPixel(310, 310), kBand[0]);
  EXPECT_EQ(canvas.Visible.GetPixel(410, 310), kBand[0]);
}

TEST_F(FrameTickTest, AShipWithCountdownCIsFirstShownInTick1MinusC) {
  w.ShipsNumber = 1;
  rng.Int(250, 1);  // c = -2
  Tick();           // tick 1: set-up
  Tick();           // tick 2: the clock step to -1
  EXPECT_EQ(w.Ships[0]->Clock, -1);
  EXPECT_FALSE(AnyShipDrawn());
  rng.Int(640, 10).Int(480, 20).Real(0.5).Int(16, 0).Int(640, 200).Int(480, 100);
  Tick();  // tick 3: respawned, clock 0, drawn at its new spot
  EXPECT_EQ(w.Ships[0]->Clock, 0);
  EXPECT_EQ(canvas.Visible.GetPixel(200, 100), kBand[0]);
  EXPECT_EQ(canvas.Visible.GetPixel(231, 131), kBand[0]);
  EXPECT_EQ(canvas.Visible.GetPixel(232, 131), kBackground);
}

}  // namespace
}  // namespace norvello::testing
