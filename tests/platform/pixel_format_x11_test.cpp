// X image layouts to and from the Image raster, without a server.
#include "platform/x11/pixel_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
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

std::string Hex(const uint8_t* p, size_t n) {
  std::string s;
  char buf[4];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%02X ", p[i]);
    s += buf;
  }
  return s;
}

std::string Hex(Color c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06X", c);
  return buf;
}

struct KnownPixels {
  Layout layout;
  Color written[2];
  std::vector<uint8_t> bytes;  // both pixels, as they lie in memory
  Color read[2];               // what those bytes read back as
};

// A round trip cannot see a mistake made the same way in both directions (byte order, masks, shifts), so
// each layout is also held to the bytes an X server would hold. The colours are chosen so a short channel
// lands on the same level whether it is rounded or truncated from its top bits; reading a level back
// scales it to the nearest of 0..255 (5-bit 8 -> 66, 6-bit 32 -> 130, 3-bit 4 -> 146, 2-bit 1 -> 85).
TEST(PixelFormat, EveryLayoutHoldsTheBytesOfItsMasksAndByteOrder) {
  const KnownPixels cases[] = {
      // Colours are 0x00BBGGRR: 0x563412 is red 0x12, green 0x34, blue 0x56; 0x0000FF is pure red.
      {{"argb32 lsb", 32, false, 0xFF0000, 0x00FF00, 0x0000FF},
       {0x563412, 0x0000FF},
       {0x56, 0x34, 0x12, 0x00, 0x00, 0x00, 0xFF, 0x00},
       {0x563412, 0x0000FF}},
      {{"argb32 msb", 32, true, 0xFF0000, 0x00FF00, 0x0000FF},
       {0x563412, 0x0000FF},
       {0x00, 0x12, 0x34, 0x56, 0x00, 0xFF, 0x00, 0x00},
       {0x563412, 0x0000FF}},
      {{"abgr32", 32, false, 0x0000FF, 0x00FF00, 0xFF0000},
       {0x563412, 0x0000FF},
       {0x12, 0x34, 0x56, 0x00, 0xFF, 0x00, 0x00, 0x00},
       {0x563412, 0x0000FF}},
      {{"rgb24 lsb", 24, false, 0xFF0000, 0x00FF00, 0x0000FF},
       {0x563412, 0x0000FF},
       {0x56, 0x34, 0x12, 0x00, 0x00, 0xFF},
       {0x563412, 0x0000FF}},
      {{"rgb24 msb", 24, true, 0xFF0000, 0x00FF00, 0x0000FF},
       {0x563412, 0x0000FF},
       {0x12, 0x34, 0x56, 0xFF, 0x00, 0x00},
       {0x563412, 0x0000FF}},
      // Red 0xFF, green 0x80, blue 0x40 is levels 31, 32, 8: 0xF800 | 0x0400 | 0x0008. Red 0x08, green
      // 0x04, blue 0xFF is levels 1, 1, 31: 0x0800 | 0x0020 | 0x001F.
      {{"rgb565", 16, false, 0xF800, 0x07E0, 0x001F},
       {0x4080FF, 0xFF0408},
       {0x08, 0xFC, 0x3F, 0x08},
       {0x4282FF, 0xFF0408}},
      {{"rgb565 msb", 16, true, 0xF800, 0x07E0, 0x001F},
       {0x4080FF, 0xFF0408},
       {0xFC, 0x08, 0x08, 0x3F},
       {0x4282FF, 0xFF0408}},
      {{"bgr565", 16, false, 0x001F, 0x07E0, 0xF800},
       {0x4080FF, 0xFF0408},
       {0x1F, 0x44, 0x21, 0xF8},
       {0x4282FF, 0xFF0408}},
      // Levels 7, 4, 1 (0xE0 | 0x10 | 0x01) and 1, 2, 3 (0x20 | 0x08 | 0x03).
      {{"rgb332", 8, false, 0xE0, 0x1C, 0x03}, {0x4080FF, 0xFF4924}, {0xF1, 0x2B}, {0x5592FF, 0xFF4924}},
  };
  constexpr uint8_t kUntouched = 0xAB;
  for (const KnownPixels& c : cases) {
    const Layout& l = c.layout;
    const size_t n = c.bytes.size();
    ASSERT_EQ(n, 2u * l.bits / 8) << l.name;
    PixelLayout layout;
    layout.width = 2;
    layout.height = 1;
    layout.bits_per_pixel = l.bits;
    layout.bytes_per_line = static_cast<int32_t>(n) + 4;  // padded, so a write past the pixels shows
    layout.msb_first = l.msb;
    layout.red_mask = l.r;
    layout.green_mask = l.g;
    layout.blue_mask = l.b;
    ASSERT_TRUE(IsSupported(layout)) << l.name;

    std::vector<uint8_t> memory(static_cast<size_t>(layout.bytes_per_line), kUntouched);
    layout.data = memory.data();
    Image src(2, 1, kBlack);
    src.SetPixel(0, 0, c.written[0]);
    src.SetPixel(1, 0, c.written[1]);
    WritePixels(src, src.Bounds(), layout);
    EXPECT_EQ(Hex(memory.data(), n), Hex(c.bytes.data(), n)) << l.name << " written";
    const std::vector<uint8_t> padding(memory.size() - n, kUntouched);
    EXPECT_EQ(Hex(memory.data() + n, padding.size()), Hex(padding.data(), padding.size())) << l.name;

    std::copy(c.bytes.begin(), c.bytes.end(), memory.begin());
    const Image back = ReadPixels(layout);
    EXPECT_EQ(Hex(back.GetPixel(0, 0)), Hex(c.read[0])) << l.name << " read";
    EXPECT_EQ(Hex(back.GetPixel(1, 0)), Hex(c.read[1])) << l.name << " read";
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
