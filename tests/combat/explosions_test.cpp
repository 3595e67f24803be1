#include "world_fixture.h"

namespace norvello::testing {
namespace {

// Frame f of the strip is filled with its own bit, crater k with its own colour, so that every pixel
// tells which frame or crater reached it.
Color FrameColor(int32_t f) {
  return Color{1} << (4 + f);
}
Color CraterColor(int32_t k) {
  return Color{0x010000} << k;
}

class ExplosionsTest : public WorldTest {
 protected:
  ExplosionsTest() {
    // The rest of the strip is never shown; it is not black here, so that a stray frame would be seen.
    canvas.Sprites.ExplosionStrip = Image(64 * 50, 64, 0x000008);
    for (int32_t f = 0; f < 10; ++f)
      for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) canvas.Sprites.ExplosionStrip.SetPixel(64 * f + x, y, FrameColor(f));
    canvas.Sprites.CraterStrip = Image(192, 48, kBlack);
    for (int32_t k = 0; k < 4; ++k)
      for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 48; ++x) canvas.Sprites.CraterStrip.SetPixel(48 * k + x, y, CraterColor(k));
    canvas.Background = Image(300, 200, 0x000001);
    canvas.Visible = Image(300, 200, kBlack);
  }
  int CountNonBlack(const Image& img) const {
    int n = 0;
    for (int32_t y = 0; y < img.Height(); ++y)
      for (int32_t x = 0; x < img.Width(); ++x) n += img.GetPixel(x, y) != kBlack;
    return n;
  }
};

TEST_F(ExplosionsTest, AddExplosionCentresThe64SquareOnThePoint) {
  AddExplosion(w, 16, 16);
  AddExplosion(w, 100, 50);
  ASSERT_EQ(w.Explosions.size(), 2u);
  EXPECT_EQ(w.Explosions[0]->X, -16);
  EXPECT_EQ(w.Explosions[0]->Y, -16);
  EXPECT_EQ(w.Explosions[0]->Timer, 100);
  EXPECT_EQ(w.Explosions[1]->X, 68);
  EXPECT_EQ(w.Explosions[1]->Y, 18);
}

// One explosion's whole course: frames 1 to 9 for ten ticks each, the crater in the 25th pass,
// nothing drawn from Timer 9, deleted in the 101st pass.
TEST_F(ExplosionsTest, CourseOfOneExplosion) {
  AddExplosion(w, 100, 100);  // X = Y = 68
  const Image background = canvas.Background;
  rng.Int(4, 2);
  for (int pass = 1; pass <= 101; ++pass) {
    canvas.Visible.Fill(kBlack);
    AgeExplosions(w, canvas);
    DrawExplosions(w, canvas);
    if (pass == 101) {
      EXPECT_TRUE(w.Explosions.empty());
      break;
    }
    ASSERT_EQ(w.Explosions.size(), 1u);
    const int32_t timer = 100 - pass;
    EXPECT_EQ(w.Explosions[0]->Timer, timer);
    const Color expected = timer >= 10 ? FrameColor(10 - timer / 10) : kBlack;
    EXPECT_EQ(canvas.Visible.GetPixel(100, 100), expected) << "pass " << pass;
    EXPECT_EQ(canvas.Visible.GetPixel(68, 68), expected);
    EXPECT_EQ(canvas.Visible.GetPixel(131, 131), expected);
    EXPECT_EQ(canvas.Visible.GetPixel(67, 68), kBlack);
    EXPECT_EQ(canvas.Visible.GetPixel(132, 100), kBlack);
    if (pass < 25) {
      EXPECT_EQ(canvas.Background, background) << "pass " << pass;
    } else {
      // Crater 2 ORed in at (X + 8, Y + 8), once.
      EXPECT_EQ(canvas.Background.GetPixel(76, 76), CraterColor(2) | 0x000001) << "pass " << pass;
      EXPECT_EQ(canvas.Background.GetPixel(123, 123), CraterColor(2) | 0x000001);
      EXPECT_EQ(canvas.Background.GetPixel(75, 76), 0x000001u);
      EXPECT_EQ(canvas.Background.GetPixel(124, 123), 0x000001u);
    }
  }
  // Frame 0 exists but is never shown.
  EXPECT_EQ(canvas.Sprites.ExplosionStrip.GetPixel(0, 0), FrameColor(0));
}

TEST_F(ExplosionsTest, ExplosionAtTheCornerIsClipped) {
  AddExplosion(w, 16, 16);
  rng.Int(4, 0);
  for (int pass = 1; pass <= 25; ++pass) {
    canvas.Visible.Fill(kBlack);
    AgeExplosions(w, canvas);
    DrawExplosions(w, canvas);
  }
  EXPECT_EQ(CountNonBlack(canvas.Visible), 48 * 48);
  EXPECT_EQ(canvas.Visible.GetPixel(47, 47), FrameColor(3));
  EXPECT_EQ(canvas.Visible.GetPixel(48, 47), kBlack);
  int craters = 0;
  for (int32_t y = 0; y < 200; ++y)
    for (int32_t x = 0; x < 300; ++x) craters += canvas.Background.GetPixel(x, y) != 0x000001;
  EXPECT_EQ(craters, 40 * 40);  // the crater at (-8, -8) shows its lower right 40 x 40
  EXPECT_EQ(canvas.Background.GetPixel(39, 39), CraterColor(0) | 0x000001);
}

TEST_F(ExplosionsTest, CratersAreDrawnLastExplosionFirst) {
  AddExplosion(w, 50, 50);
  AddExplosion(w, 200, 50);
  rng.Int(4, 1).Int(4, 3);  // the later explosion draws first
  for (int pass = 1; pass <= 25; ++pass) AgeExplosions(w, canvas);
  EXPECT_EQ(canvas.Background.GetPixel(200, 50), CraterColor(1) | 0x000001);
  EXPECT_EQ(canvas.Background.GetPixel(50, 50), CraterColor(3) | 0x000001);
}

TEST_F(ExplosionsTest, TwoExplosionsAtOnePointOrTheirFrames) {
  AddExplosion(w, 100, 100);
  AddExplosion(w, 100, 100);
  w.Explosions[1]->Timer = 60;  // a different frame, to see the OR
  AgeExplosions(w, canvas);
  DrawExplosions(w, canvas);
  EXPECT_EQ(canvas.Visible.GetPixel(100, 100), FrameColor(1) | FrameColor(5));
}

TEST_F(ExplosionsTest, TimerTenIsDrawnNineIsNot) {
  AddExplosion(w, 100, 100);
  w.Explosions[0]->Timer = 11;
  AgeExplosions(w, canvas);
  DrawExplosions(w, canvas);
  EXPECT_EQ(canvas.Visible.GetPixel(100, 100), FrameColor(9));
  canvas.Visible.Fill(kBlack);
  AgeExplosions(w, canvas);
  DrawExplosions(w, canvas);
  EXPECT_EQ(canvas.Visible.GetPixel(100, 100), kBlack);
  EXPECT_EQ(w.Explosions.size(), 1u);
}

// At a scale the tick's frames are ORed together before they are blown up: the picture is still each
// frame blown up and ORed in, where frames overlap, where they reach past the edges of a screen that is
// no multiple of the scale, and tick after tick as frames change and end.
TEST_F(ExplosionsTest, AtAScaleOverlappingFramesAreEachFrameBlownUp) {
  const struct {
    int32_t x, y, timer;
  } blasts[] = {{40, 30, 100}, {60, 40, 93}, {-20, -10, 70}, {280, 190, 85}, {60, 40, 31}};
  for (int32_t s : {2, 3, 16}) {
    w.Explosions.clear();
    canvas.Scale = s;
    canvas.Visible = Image(301, 203, kBlack);
    for (const auto& b : blasts) {
      AddExplosion(w, b.x, b.y);
      w.Explosions.back()->Timer = b.timer;
    }
    rng.Int(4, 1).Int(4, 2).Int(4, 3);  // three of them stamp their craters
    for (int pass = 1; pass <= 30; ++pass) {
      canvas.Visible.Fill(kBlack);
      AgeExplosions(w, canvas);
      DrawExplosions(w, canvas);
      Image expected(301, 203, kBlack);
      for (const auto& e : w.Explosions)
        if (e->Timer > 9) {
          const int32_t f = 10 - e->Timer / 10;
          OrRectScaled(expected, e->X, e->Y, canvas.Sprites.ExplosionStrip, {64 * f, 0, 64 * f + 64, 64}, s);
        }
      ASSERT_TRUE(canvas.Visible == expected) << "scale " << s << " pass " << pass;
    }
  }
}

}  // namespace
}  // namespace norvello::testing
