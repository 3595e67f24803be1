// X image layouts to and from the Image raster, without a server.
#include "platform/x11/pixel_format.h"

#include <gtest/gtest.h>

#include <vector>

namespace norvello::x11 {
namespace {

struct Layout {
  const char* name;
  int bits;
  bool msb;
  uint32_t r, g, b;
};

// The colours survive a round trip exactly where the layout has 8 bits per channel, and nearly (to the
// nearest level of the channel) where it has fewer.
TEST(PixelFormat, RoundTripThroughEveryLayout) {
  const Layout layouts[] = {
      {"argb32 lsb", 32, false, 0xFF0000, 0x00FF00, 0x0000FF},
      {"argb32 msb", 32, true, 0xFF0000, 0x00FF00, 0x0000FF},
      {"abgr32", 32, false, 0x0000FF, 0x00FF00, 0xFF0000},
      {"rgb24 lsb", 24, false, 0xFF0000, 0x00FF00, 0x0000FF},
      {"rgb565", 16, false, 0xF800, 0x07E0, 0x001F},
      {"rgb565 msb", 16, true, 0xF800, 0x07E0, 0x001F},
      {"rgb332", 8, false, 0xE0, 0x1C, 0x03},
  };
  Image src(5, 3, kBlack);
  const Color colours[] = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0xE0E0E0, 0x80FF01};
  int k = 0;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) src.SetPixel(x, y, colours[k++ % 8]);

  for (const Layout& l : layouts) {
    PixelLayout layout;
    layout.width = 5;
    layout.height = 3;
    layout.bits_per_pixel = l.bits;
    layout.bytes_per_line = 5 * l.bits / 8 + 3;  // padded rows
    layout.msb_first = l.msb;
    layout.red_mask = l.r;
    layout.green_mask = l.g;
    layout.blue_mask = l.b;
    std::vector<uint8_t> memory(static_cast<size_t>(layout.bytes_per_line) * 3, 0xAB);
    layout.data = memory.data();
    ASSERT_TRUE(IsSupported(layout)) << l.name;
    WritePixels(src, src.Bounds(), layout);
    const Image back = ReadPixels(layout);
    const bool exact = l.bits >= 24;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        const Color a = src.GetPixel(x, y), b = back.GetPixel(x, y);
        for (int shift = 0; shift < 24; shift += 8) {
          const int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
          // Pure black and white and full channels stay exact in every layout.
          if (exact || ca == 0 || ca == 255)
            EXPECT_EQ(ca, cb) << l.name << " at " << x << ',' << y;
          else
            EXPECT_NEAR(ca, cb, 255 / 3 / 2 + 1) << l.name << " at " << x << ',' << y;
        }
      }
  }
}

TEST(PixelFormat, TheImagesOwnLayoutIsWordsOfRedGreenBlue) {
  PixelLayout l;
  l.width = 2;
  l.height = 1;
  l.bytes_per_line = 8;
  EXPECT_TRUE(IsImageLayout(l));
  l.msb_first = true;
  EXPECT_FALSE(IsImageLayout(l));
  l.msb_first = false;
  l.bits_per_pixel = 24;
  EXPECT_FALSE(IsImageLayout(l));

  // Bytes as an X server sends them for a 24-bit TrueColor screen: blue, green, red, padding.
  uint8_t bytes[8] = {0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  l.bits_per_pixel = 32;
  l.data = bytes;
  const Image img = ReadPixels(l);
  EXPECT_EQ(img.GetPixel(0, 0), 0x563412u);  // 0x00BBGGRR: red 0x12, green 0x34, blue 0x56
  EXPECT_EQ(img.GetPixel(1, 0), kWhite);     // the padding byte is not colour
}

TEST(PixelFormat, WritesOnlyTheRectangleAndClipsIt) {
  PixelLayout l;
  l.width = 4;
  l.height = 2;
  l.bytes_per_line = 16;
  std::vector<uint8_t> memory(32, 0);
  l.data = memory.data();
  const Image red(4, 2, 0x0000FF);
  WritePixels(red, {3, 1, 10, 10}, l);
  const Image back = ReadPixels(l);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(back.GetPixel(x, y), (x == 3 && y == 1) ? 0x0000FFu : kBlack);
}

TEST(PixelFormat, LayoutsWithoutMasksAreNotSupported) {
  PixelLayout l;
  l.red_mask = l.green_mask = l.blue_mask = 0;  // a colour-mapped screen
  EXPECT_FALSE(IsSupported(l));
  l = PixelLayout{};
  l.bits_per_pixel = 12;
  EXPECT_FALSE(IsSupported(l));
}

}  // namespace
}  // namespace norvello::x11
