// The ship sheet built into the program: its layout, the nose of every frame against the headings that
// pick it, the bands, and the transparent background.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "combat/world.h"
#include "show/sprites.h"

namespace norvello {
namespace {

constexpr double kPi = std::numbers::pi;

struct Point {
  double x, y;
};

// The pixels of frame k of band `level` as they land on the screen: mirrored top to bottom, positions
// relative to the sprite's centre (16, 16), y downwards.
std::vector<Point> ScreenPixels(const Image& sheet, int32_t level, int32_t k) {
  std::vector<Point> out;
  const int32_t sx = 32 * (k % 10), sy = 32 * (k / 10) + 128 * level;
  for (int32_t r = 0; r < 32; ++r)
    for (int32_t c = 0; c < 32; ++c)
      if (sheet.GetPixel(sx + c, sy + r) != 0) out.push_back({c + 0.5 - 16, (31 - r) + 0.5 - 16});
  return out;
}

double Distance(Point p) {
  return std::hypot(p.x, p.y);
}

// The nose: the direction of the ship's farthest pixel (of the farthest ones, should there be a tie).
double NoseAngle(const std::vector<Point>& pixels) {
  double far = 0;
  for (const Point& p : pixels) far = std::max(far, Distance(p));
  double sx = 0, sy = 0;
  for (const Point& p : pixels)
    if (Distance(p) >= far - 1e-9) {
      sx += p.x;
      sy += p.y;
    }
  return std::atan2(sy, sx);
}

// How far the ship reaches along a direction.
double Reach(const std::vector<Point>& pixels, double angle) {
  double reach = 0;
  for (const Point& p : pixels) {
    const double along = p.x * std::cos(angle) + p.y * std::sin(angle);
    const double across = -p.x * std::sin(angle) + p.y * std::cos(angle);
    if (std::abs(across) < 2) reach = std::max(reach, along);
  }
  return reach;
}

double AngleBetween(double a, double b) {
  double d = std::fmod(std::abs(a - b), 2 * kPi);
  return d > kPi ? 2 * kPi - d : d;
}

double Degrees(double radians) {
  return radians * 180 / kPi;
}

class ShipSheetTest : public ::testing::Test {
 protected:
  const Image sheet_ = BuiltInShipSheet();
};

TEST_F(ShipSheetTest, HasTheSizeOfTheLayoutAndBlackBelowTheBands) {
  ASSERT_EQ(sheet_.Width(), 320);
  ASSERT_EQ(sheet_.Height(), 528);
  for (int32_t y = 512; y < 528; ++y)
    for (int32_t x = 0; x < 320; ++x) ASSERT_EQ(sheet_.GetPixel(x, y), kBlack) << x << "," << y;
}

// Every heading in [0, 2pi], through the frame HeadingToFrame picks for it and the mirrored copy that
// DrawShip makes, shows a nose along (cos h, sin h): off by at most half a frame step (4.5 degrees) and
// what the pixel grid allows at the nose's distance of some 14 pixels.
TEST_F(ShipSheetTest, TheNoseOfThePickedFramePointsAlongTheHeading) {
  std::array<double, 40> nose{};
  for (int32_t k = 0; k < 40; ++k) nose[k] = NoseAngle(ScreenPixels(sheet_, 0, k));
  double worst = 0;
  for (int32_t i = 0; i <= 3600; ++i) {
    const double h = 2 * kPi * i / 3600;
    const int32_t k = HeadingToFrame(h);
    const double off = AngleBetween(nose[k], h);
    worst = std::max(worst, off);
    ASSERT_LT(Degrees(off), 4.5 + 2.5) << "heading " << h << " frame " << k;
  }
  RecordProperty("worst_nose_error_degrees", std::to_string(Degrees(worst)));
}

// The nose must stand out, so that the heading shows on the screen: the ship reaches clearly farther
// forward than backwards or sideways.
TEST_F(ShipSheetTest, TheNoseStandsOutFromTheRoundHull) {
  for (int32_t k = 0; k < 40; ++k) {
    const std::vector<Point> pixels = ScreenPixels(sheet_, 0, k);
    const double heading = (10 - k) * kPi / 20;
    const double forward = Reach(pixels, heading);
    EXPECT_GE(forward, Reach(pixels, heading + kPi) + 3) << "frame " << k;
    EXPECT_GE(forward, Reach(pixels, heading + kPi / 2) + 3) << "frame " << k;
    EXPECT_GE(forward, Reach(pixels, heading - kPi / 2) + 3) << "frame " << k;
  }
}

TEST_F(ShipSheetTest, AllBandsShareTheShapesInTheirOwnColours) {
  // Mean colour of each band's ship pixels: yellow, red, green, blue.
  std::array<std::array<double, 3>, 4> mean{};
  for (int32_t level = 0; level < 4; ++level) {
    double count = 0;
    for (int32_t y = 0; y < 128; ++y) {
      for (int32_t x = 0; x < 320; ++x) {
        const Color v = sheet_.GetPixel(x, 128 * level + y);
        ASSERT_EQ(v == 0, sheet_.GetPixel(x, y) == 0) << "band " << level << " at " << x << "," << y;
        if (v == 0) continue;
        mean[level][0] += v & 0xFF;
        mean[level][1] += (v >> 8) & 0xFF;
        mean[level][2] += (v >> 16) & 0xFF;
        ++count;
      }
    }
    for (double& c : mean[level]) c /= count;
  }
  const auto& [yellow, red, green, blue] = mean;
  EXPECT_GT(yellow[0], yellow[2] + 60);
  EXPECT_GT(yellow[1], yellow[2] + 60);
  EXPECT_GT(red[0], red[1] + 60);
  EXPECT_GT(red[0], red[2] + 60);
  EXPECT_GT(green[1], green[0] + 40);
  EXPECT_GT(green[1], green[2] + 40);
  EXPECT_GT(blue[2], blue[0] + 60);
  EXPECT_GT(blue[2], blue[1] + 40);
}

// Pure black is transparent: it surrounds each ship and never shows through a hole inside one, and every
// frame holds a ship that stays within its own 32 x 32 square.
TEST_F(ShipSheetTest, ShipsAreSolidOnAPureBlackBackground) {
  for (int32_t level = 0; level < 4; ++level) {
    for (int32_t k = 0; k < 40; ++k) {
      const int32_t sx = 32 * (k % 10), sy = 32 * (k / 10) + 128 * level;
      // Flood the black from the frame's border; a black pixel it cannot reach is a hole in the ship.
      std::array<std::array<bool, 32>, 32> outside{};
      std::vector<std::pair<int32_t, int32_t>> todo;
      int32_t ship = 0;
      for (int32_t i = 0; i < 32; ++i)
        for (auto [c, r] : {std::pair{i, 0}, std::pair{i, 31}, std::pair{0, i}, std::pair{31, i}}) {
          ASSERT_EQ(sheet_.GetPixel(sx + c, sy + r), kBlack) << "frame " << k << " touches its edge";
          todo.emplace_back(c, r);
        }
      while (!todo.empty()) {
        const auto [c, r] = todo.back();
        todo.pop_back();
        if (c < 0 || r < 0 || c > 31 || r > 31 || outside[r][c] || sheet_.GetPixel(sx + c, sy + r) != 0)
          continue;
        outside[r][c] = true;
        todo.insert(todo.end(), {{c + 1, r}, {c - 1, r}, {c, r + 1}, {c, r - 1}});
      }
      for (int32_t r = 0; r < 32; ++r)
        for (int32_t c = 0; c < 32; ++c) {
          const bool black = sheet_.GetPixel(sx + c, sy + r) == 0;
          EXPECT_TRUE(!black || outside[r][c]) << "hole in band " << level << " frame " << k;
          ship += !black;
        }
      EXPECT_GT(ship, 250) << "band " << level << " frame " << k;
    }
  }
}

}  // namespace
}  // namespace norvello
