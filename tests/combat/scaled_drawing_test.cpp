// Drawing at a scale: whatever a routine draws at scale s is what it draws at scale 1 blown up s times,
// pixel for pixel, up to and across every edge, on layers whose size is no multiple of s as well.
#include "combat/scaled_drawing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace norvello {
namespace {

// `small` blown up s times and cut to width x height; `small` must cover it.
Image BlowUp(const Image& small, int32_t s, int32_t width, int32_t height) {
  Image big(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) big.Row(y)[x] = small.Row(y / s)[x / s];
  return big;
}

// A picture whose neighbouring pixels all differ, with some pure black (transparent for sprites).
Image Pattern(int32_t w, int32_t h, uint32_t salt) {
  Image p(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      p.SetPixel(x, y,
                 (x * 7 + y * 3) % 5 == 0 ? kBlack : (salt ^ (0x010203u * x + 0x030105u * y)) & 0xFFFFFF);
  return p;
}

using Draw = std::function<void(Image& dst, int32_t x, int32_t y, int32_t s)>;

// Draws at scale 1 on a world-sized layer and at scale s on a screen-sized one that starts as its
// blow-up, and compares.
void ExpectBlownUp(const Draw& draw, int32_t x, int32_t y, int32_t s, const std::string& what) {
  // The screen is 37 x 29 world pixels and a part of one more each way.
  const int32_t screen_w = 37 * s + (s - 1), screen_h = 29 * s + 1;
  const int32_t world_w = (screen_w + s - 1) / s, world_h = (screen_h + s - 1) / s;
  Image world = Pattern(world_w, world_h, 0x5A5A5A);
  Image screen = BlowUp(world, s, screen_w, screen_h);
  draw(world, x, y, 1);
  draw(screen, x, y, s);
  ASSERT_TRUE(screen == BlowUp(world, s, screen_w, screen_h))
      << what << " at " << x << "," << y << " scale " << s;
}

TEST(ScaledDrawing, EveryRoutineDrawsTheBlownUpPictureAtEveryPlace) {
  const Image sprite_sheet = Pattern(40, 30, 0x9C2E71);
  const Image wide_sheet = Pattern(160, 14, 0x2B7E15);
  const struct {
    const char* name;
    Draw draw;
  } routines[] = {
      {"sprite",
       [&](Image& d, int32_t x, int32_t y, int32_t s) {
         DrawSpriteMirrored(d, x, y, sprite_sheet, Rect{4, 2, 20, 14}, s);
       }},
      // A square reaching past the sheet's right and bottom edges: only what the sheet has is drawn.
      {"sprite past the sheet",
       [&](Image& d, int32_t x, int32_t y, int32_t s) {
         DrawSpriteMirrored(d, x, y, sprite_sheet, Rect{30, 22, 46, 38}, s);
       }},
      {"or",
       [&](Image& d, int32_t x, int32_t y, int32_t s) {
         OrRectScaled(d, x, y, sprite_sheet, Rect{8, 5, 21, 16}, s);
       }},
      {"or past the sheet",
       [&](Image& d, int32_t x, int32_t y, int32_t s) {
         OrRectScaled(d, x, y, sprite_sheet, Rect{-3, -2, 9, 6}, s);
       }},
      // Wider than the part of a row blown up at a time: the seam falls inside the screen.
      {"wide or",
       [&](Image& d, int32_t x, int32_t y, int32_t s) {
         OrRectScaled(d, x - 50, y, wide_sheet, Rect{1, 3, 150, 12}, s);
       }},
      {"block", [](Image& d, int32_t x, int32_t y, int32_t s) { PutBlock(d, x, y, 0x00FF80, s); }},
      {"line",
       [](Image& d, int32_t x, int32_t y, int32_t s) { LineScaled(d, x, y, x + 11, y - 7, 0xFF00FF, s); }},
      {"steep line",
       [](Image& d, int32_t x, int32_t y, int32_t s) { LineScaled(d, x, y, x - 3, y + 14, 0x0000FF, s); }},
  };
  // Inside, across each edge and corner, and wholly outside.
  const int32_t places[][2] = {{10, 8},  {-6, 5},  {30, 4},  {33, 20}, {2, -5},  {5, 24},   {-9, -7},
                               {36, 28}, {37, 10}, {-16, 3}, {12, 29}, {60, 60}, {-40, -40}};
  for (int32_t s : {1, 2, 3, 5})
    for (const auto& r : routines)
      for (const auto& p : places) ExpectBlownUp(r.draw, p[0], p[1], s, r.name);
}

// A clipped OR writes the unclipped OR's pixels inside the clip and nothing outside it, at every scale,
// with clip edges that cut blocks and a seam between the parts of a row blown up at a time.
TEST(ScaledDrawing, AClippedOrWritesTheUnclippedPixelsInsideTheClipOnly) {
  const Image sheet = Pattern(150, 20, 0x4D2C1B);
  const Rect from{2, 1, 140, 19};
  const Rect clips[] = {{0, 0, 400, 300},  {17, 5, 33, 21},  {40, 30, 41, 31},
                        {-10, -10, 20, 12}, {190, 0, 300, 300}, {50, 50, 50, 80}};
  for (int32_t s : {1, 2, 3})
    for (const Rect& clip : clips) {
      const Image before = Pattern(300, 70, 0x13579B);
      Image whole = before, clipped = before;
      OrRectScaled(whole, -3, 2, sheet, from, s);
      OrRectScaled(clipped, -3, 2, sheet, from, s, clip);
      for (int32_t y = 0; y < before.Height(); ++y)
        for (int32_t x = 0; x < before.Width(); ++x) {
          const bool inside = x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom;
          ASSERT_EQ(clipped.Row(y)[x], (inside ? whole : before).Row(y)[x])
              << "scale " << s << ", clip " << clip.Left << "," << clip.Top << " " << clip.Right << ","
              << clip.Bottom << ", pixel " << x << "," << y;
        }
    }
}

TEST(ScaledDrawing, ScaleOneIsThePlainImageOperation) {
  const Image src = Pattern(30, 20, 0x123456);
  Image a = Pattern(50, 40, 0x654321), b = a;
  a.OrRect(-4, 30, src, Rect{2, 3, 25, 18});
  OrRectScaled(b, -4, 30, src, Rect{2, 3, 25, 18}, 1);
  EXPECT_TRUE(a == b);
  a.Line(45, -3, 2, 39, 0xABCDEF);
  LineScaled(b, 45, -3, 2, 39, 0xABCDEF, 1);
  EXPECT_TRUE(a == b);
  a.SetPixel(49, 39, 0x010101);
  PutBlock(b, 49, 39, 0x010101, 1);
  EXPECT_TRUE(a == b);
}

TEST(ScaledDrawing, ABlockCoversExactlyItsSquare) {
  Image screen(20, 20, kBlack);
  PutBlock(screen, 2, 1, kWhite, 3);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x)
      EXPECT_EQ(screen.GetPixel(x, y), x >= 6 && x < 9 && y >= 3 && y < 6 ? kWhite : kBlack) << x << "," << y;
  EXPECT_EQ(ScaleRect({2, 1, 3, 2}, 3), (Rect{6, 3, 9, 6}));
  EXPECT_EQ(ScaleRect({-4, -1, 0, 5}, 2), (Rect{-8, -2, 0, 10}));
}

}  // namespace
}  // namespace norvello
