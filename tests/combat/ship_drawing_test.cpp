/*
 * Checks how a ship's heading, level, position and speed turn into pixels. The heading selects one
 * of forty frames, the level selects a band of the sheet, and DrawShip puts that square on the
 * canvas's visible layer with exhaust dots over it. The fixture fills the sheet with colours that
 * encode their own coordinates, so one pixel read back shows which part was copied. Exhaust takes
 * its draws from the scripted generator, so a moving ship needs its script filled before DrawShip
 * runs.
 */
#include <cmath>

#include "world_fixture.h"

namespace norvello::testing {
namespace {

// Ties go to the even integer in the default rounding mode, as the expected pixel positions
// require.
int32_t N(double v) {
  return static_cast<int32_t>(std::nearbyint(v));
}

constexpr Color kExhaust = 0x0000FF;

// Frames are pi/20 apart and count down from 10 as the heading grows, wrapping at 40: 3 pi/4 is 15
// steps, and 10 - 15 = -5 becomes 35. The cases at pi/40 sit either side of a half step, where the
// frame changes.
TEST(HeadingToFrame, TellingValues) {
  const struct {
    double h;
    int32_t frame;
  } cases[] = {
      {0, 10},           {kPi / 40 - 0.001, 10},      {kPi / 40 + 0.001, 9}, {kPi / 4, 5},
      {kPi / 2, 0},      {21 * kPi / 40 + 0.001, 39}, {3 * kPi / 4, 35},     {kPi, 30},
      {5 * kPi / 4, 25}, {3 * kPi / 2, 20},           {7 * kPi / 4, 15},     {2 * kPi, 10},
  };
  for (const auto& c : cases) EXPECT_EQ(HeadingToFrame(c.h), c.frame) << c.h;
}

TEST(HeadingToFrame, EveryHeadingGivesAFrameOfForty) {
  for (int i = 0; i <= 4000; ++i) {
    const int32_t f = HeadingToFrame(2 * kPi * i / 4000);
    EXPECT_GE(f, 0);
    EXPECT_LE(f, 39);
  }
}

// A sheet whose every pixel tells where it came from: (x, y) of the sheet, never black.
Color SheetColor(int32_t x, int32_t y) {
  // x stays below 512 and so fits under the shifted y without overlap; the top bit keeps even (0,
  // 0) from being transparent black.
  return 0x800000u | static_cast<Color>(y) << 9 | static_cast<Color>(x);
}

class ShipDrawingTest : public WorldTest {
 protected:
  ShipDrawingTest() {
    canvas.Sprites.ShipSheet = Image(320, 528, kBlack);
    for (int32_t y = 0; y < 528; ++y)
      for (int32_t x = 0; x < 320; ++x) canvas.Sprites.ShipSheet.SetPixel(x, y, SheetColor(x, y));
    canvas.Visible = Image(200, 150, kBlack);
  }
  // Course equals heading, so exhaust lies on a straight line, and the default speed of 0 draws no
  // dots and needs no script.
  Ship MakeShip(double x, double y, double heading, uint16_t level, double speed = 0) {
    Ship s;
    s.X = x;
    s.Y = y;
    s.Heading = heading;
    s.Course = heading;
    s.Level = level;
    s.Speed = speed;
    return s;
  }
};

// A band is 128 rows high and holds ten frames of 32 pixels per row. Level 3 at heading pi is
// frame 30, thus column 0 and row 3 * 128 + 3 * 32 = 480.
TEST_F(ShipDrawingTest, FrameAndBandPickTheSheetSquareMirroredTopToBottom) {
  const struct {
    uint16_t level;
    double heading;
    int32_t sx, sy;
  } cases[] = {{0, 0, 0, 32}, {2, kPi / 2, 0, 256}, {3, kPi, 0, 480}, {1, kPi / 4, 160, 128}};
  for (const auto& c : cases) {
    canvas.Visible.Fill(kBlack);
    DrawShip(w, canvas, MakeShip(40, 50, c.heading, c.level));
    for (int32_t r = 0; r < 32; ++r)
      for (int32_t col = 0; col < 32; ++col)
        ASSERT_EQ(canvas.Visible.GetPixel(40 + col, 50 + 31 - r), SheetColor(c.sx + col, c.sy + r))
            << "level " << c.level << " r " << r << " c " << col;
    // One pixel beyond each side must stay untouched, which catches a square that is too large or
    // shifted.
    EXPECT_EQ(canvas.Visible.GetPixel(39, 50), kBlack);
    EXPECT_EQ(canvas.Visible.GetPixel(72, 50), kBlack);
    EXPECT_EQ(canvas.Visible.GetPixel(40, 49), kBlack);
    EXPECT_EQ(canvas.Visible.GetPixel(40, 82), kBlack);
  }
}

// 10.5 goes down to 10 while 11.5 goes up to 12, so neither truncation nor rounding halves up
// passes.
TEST_F(ShipDrawingTest, PositionIsRoundedHalfToEven) {
  DrawShip(w, canvas, MakeShip(10.5, 11.5, 0, 0));
  EXPECT_EQ(canvas.Visible.GetPixel(10, 12 + 31), SheetColor(0, 32));
  EXPECT_EQ(canvas.Visible.GetPixel(9, 12 + 31), kBlack);
  EXPECT_EQ(canvas.Visible.GetPixel(10, 11), kBlack);
}

TEST_F(ShipDrawingTest, PureBlackIsTransparentNearBlackIsDrawn) {
  canvas.Sprites.ShipSheet.Fill(kBlack);
  canvas.Sprites.ShipSheet.SetPixel(3, 32 + 4, 0x000800);
  canvas.Visible.Fill(0x123456);
  DrawShip(w, canvas, MakeShip(20, 20, 0, 0));
  EXPECT_EQ(canvas.Visible.GetPixel(23, 20 + 31 - 4), 0x000800u);
  int changed = 0;
  for (int32_t y = 0; y < 150; ++y)
    for (int32_t x = 0; x < 200; ++x) changed += canvas.Visible.GetPixel(x, y) != 0x123456;
  // The count covers the whole layer, so a black sheet pixel copied anywhere would show.
  EXPECT_EQ(changed, 1);
}

TEST_F(ShipDrawingTest, ClippedAtTheEdges) {
  DrawShip(w, canvas, MakeShip(-20, 0, 0, 0));
  EXPECT_EQ(canvas.Visible.GetPixel(0, 31), SheetColor(20, 32));
  EXPECT_EQ(canvas.Visible.GetPixel(11, 31), SheetColor(31, 32));
  EXPECT_EQ(canvas.Visible.GetPixel(12, 31), kBlack);

  // The next four ships lie wholly outside, three of them just touching an edge, where an
  // off-by-one clip would leave a line of pixels.
  const Image before = canvas.Visible;
  DrawShip(w, canvas, MakeShip(-40, 10, 0, 0));
  DrawShip(w, canvas, MakeShip(200, 10, 0, 0));
  DrawShip(w, canvas, MakeShip(10, -32, 0, 0));
  DrawShip(w, canvas, MakeShip(10, 150, 0, 0));
  EXPECT_EQ(canvas.Visible, before);

  DrawShip(w, canvas, MakeShip(190, 140, 0, 0));  // bottom right corner: the top-left 10 x 10 of the square
  // Screen row 149 is row 9 of the square, which mirroring takes from sheet row 31 - 9 = 22.
  EXPECT_EQ(canvas.Visible.GetPixel(199, 149), SheetColor(9, 32 + 22));
}

TEST_F(ShipDrawingTest, ExhaustDotCountIsTheRoundedSpeed) {
  const struct {
    double speed;
    int dots;
  } cases[] = {{0.4, 0}, {0.5, 0}, {0.6, 1}, {2.5, 2}, {3.5, 4}};
  for (const auto& c : cases) {
    // Each dot takes two draws, one per axis, so the number consumed reveals the number of dots.
    rng.Int(3, 0, 2 * c.dots);
    DrawShip(w, canvas, MakeShip(80, 60, 1.0, 0, c.speed));
    EXPECT_EQ(rng.Remaining(), 0u) << c.speed;
    rng.ExpectAllConsumed();
  }
}

// Heading and Course 0, Speed 3: three dots on the centre row, left of the centre, at 16.9, 16.6 and
// 16.3 px times their own factors.
TEST_F(ShipDrawingTest, ExhaustBehindAStraightFlyingShip) {
  canvas.Sprites.ShipSheet.Fill(kBlack);
  canvas.Visible = Image(200, 150, kBlack);
  // k = 3: y factor 1, x factor 3; k = 2: 2, 2; k = 1: 3, 1. The y factors do nothing on a straight line.
  rng.Int(3, 0).Int(3, 2).Int(3, 1).Int(3, 1).Int(3, 2).Int(3, 0);
  DrawShip(w, canvas, MakeShip(100, 60, 0, 0, 3));
  EXPECT_EQ(canvas.Visible.GetPixel(N(116 - 16.9 * 3), 76), kExhaust);  // 65
  EXPECT_EQ(canvas.Visible.GetPixel(N(116 - 16.6 * 2), 76), kExhaust);  // 83
  EXPECT_EQ(canvas.Visible.GetPixel(N(116 - 16.3 * 1), 76), kExhaust);  // 100
  // Fixed columns repeat the check without relying on N: 65.3, 82.8 and 99.7 round to these.
  EXPECT_EQ(canvas.Visible.GetPixel(65, 76), kExhaust);
  EXPECT_EQ(canvas.Visible.GetPixel(83, 76), kExhaust);
  EXPECT_EQ(canvas.Visible.GetPixel(100, 76), kExhaust);
}

TEST_F(ShipDrawingTest, ExhaustBendsFromBehindTheNoseToBehindTheMotion) {
  canvas.Sprites.ShipSheet.Fill(kBlack);
  Ship s = MakeShip(90.4, 60.6, 1.0, 0, 2.2);
  s.Course = 2.0;
  // A draw of 0 to 2 gives a factor one higher, hence 3, 1 and then 2, 3 in the table below.
  rng.Int(3, 2).Int(3, 0).Int(3, 1).Int(3, 2);
  DrawShip(w, canvas, s);
  // The formula, for k = 2 then k = 1, y factor drawn before x factor.
  const int32_t draws[2][2] = {{3, 1}, {2, 3}};
  for (int32_t k = 2, i = 0; k >= 1; --k, ++i) {
    // The divisor uses the unrounded speed: k = 2 gives 1 + 1 / 1.2 = 1.83, near the course, and k
    // = 1 gives 1 + 1 / 2.2 = 1.45, nearer the nose.
    const double a = s.Heading + (s.Course - s.Heading) / (s.Speed - k + 1);
    const double rho = 0.3 * k + 16;
    const int32_t y = N(s.Y + 16 + std::sin(a + kPi) * rho * draws[i][0]);
    const int32_t x = N(s.X + 16 + std::cos(a + kPi) * rho * draws[i][1]);
    EXPECT_EQ(canvas.Visible.GetPixel(x, y), kExhaust) << "k " << k << " at " << x << "," << y;
  }
}

TEST_F(ShipDrawingTest, ExhaustCoversTheSprite) {
  // Heading pi/4: the first dot falls 16.3 px back along the diagonal, on the sprite's own square.
  rng.Int(3, 0).Int(3, 0);
  DrawShip(w, canvas, MakeShip(100, 60, kPi / 4, 0, 1));
  const int32_t x = N(116 + std::cos(kPi / 4 + kPi) * 16.3);
  const int32_t y = N(76 + std::sin(kPi / 4 + kPi) * 16.3);
  ASSERT_TRUE(x >= 100 && y >= 60) << "the dot must fall on the sprite for this case to mean anything";
  // No sheet pixel is black here, so the exhaust colour survives at (104, 64) only if the dot is
  // drawn after the sprite.
  EXPECT_EQ(canvas.Visible.GetPixel(x, y), kExhaust);
}

}  // namespace
}  // namespace norvello::testing
