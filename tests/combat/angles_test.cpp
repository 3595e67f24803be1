#include <cmath>
#include <cstdint>
#include <numbers>

#include "world_fixture.h"

namespace norvello::testing {
namespace {

struct AngleCase {
  int32_t x1, y1, x2, y2;
  double expected;
};

TEST(AngleTo, AxesQuadrantsAndEqualPoints) {
  const AngleCase cases[] = {
      {0, 0, 0, 0, kPi},            // two equal points give pi
      {0, 0, 5, 0, 0},              // right
      {0, 0, -5, 0, kPi},           // left
      {0, 0, 0, 5, kPi / 2},        // down: y grows downwards
      {0, 0, 0, -5, 3 * kPi / 2},   // up
      {0, 0, 1, -1, 7 * kPi / 4},   // up and right: a negative raw angle gets 2 pi added
      {0, 0, -1, 1, 3 * kPi / 4},   // down and left: arctan + pi
      {10, 10, 20, 20, kPi / 4},    // down and right
      {0, 0, -1, -1, 5 * kPi / 4},  // up and left
      {7, 3, 7 + 1000, 3 - 1, std::atan(-1.0 / 1000) + 2 * kPi},  // just below the seam at 2 pi
      // Far off the screen the integer differences must not overflow.
      {-2000000000, -2000000000, 2000000000, 2000000000, kPi / 4},
  };
  for (const auto& c : cases) {
    const double a = AngleTo(c.x1, c.y1, c.x2, c.y2);
    EXPECT_NEAR(a, c.expected, 1e-12) << "(" << c.x1 << "," << c.y1 << ") -> (" << c.x2 << "," << c.y2 << ")";
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 2 * kPi);
  }
}

TEST(AngleTo, QuotientIsRealAndBitExact) {
  // (y2 - y1) / (x2 - x1) as a real quotient, not an integer division.
  EXPECT_EQ(AngleTo(0, 0, 3, 1), std::atan(1.0 / 3));
  EXPECT_EQ(AngleTo(0, 0, -3, 1), std::atan(1.0 / -3) + kPi);
  EXPECT_EQ(AngleTo(0, 0, 3, -1), std::atan(-1.0 / 3) + 2 * kPi);
}

TEST(Nearest, HalvesGoToTheEvenNeighbour) {
  const struct {
    double v;
    int32_t n;
  } cases[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},       {-0.5, 0}, {-1.5, -2},
               {-2.5, -2}, {2.4999, 2}, {-125.5, -126}, {7, 7}};
  for (const auto& c : cases) EXPECT_EQ(Nearest(c.v), c.n) << c.v;
}

TEST_F(WorldTest, RandomSignIsOneDrawOfRandomTwo) {
  rng.Int(2, 1).Int(2, 0);
  EXPECT_EQ(RandomSign(w), 1);
  EXPECT_EQ(RandomSign(w), -1);
}

}  // namespace
}  // namespace norvello::testing
