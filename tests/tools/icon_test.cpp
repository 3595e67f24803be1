// The programs' icon: each size drawn from the ship's geometry, all sizes the same ship as the sheet's.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>

#include "tools/art.h"

namespace norvello::art {
namespace {

uint32_t Alpha(uint32_t argb) {
  return argb >> 24;
}

// The picture at `size`, averaged down from `from` by boxes: its alpha channel only.
std::vector<double> AlphaBoxes(const IconPicture& from, int32_t size) {
  const int32_t k = from.size / size;
  std::vector<double> out(static_cast<size_t>(size) * size);
  for (int32_t y = 0; y < from.size; ++y)
    for (int32_t x = 0; x < from.size; ++x)
      out[static_cast<size_t>(y / k) * size + x / k] +=
          Alpha(from.argb[static_cast<size_t>(y) * from.size + x]);
  for (double& v : out) v /= k * k;
  return out;
}

TEST(Icon, LargestSizeHasDetailWithinEachSheetPixel) {
  // A blow-up of the 32-pixel frame repeats each pixel as an 8 x 8 block; a picture drawn at 256 shows
  // the ship's edges and parts within those blocks.
  const IconPicture p = DrawIcon(256);
  int32_t blocks_with_ship = 0, blocks_with_detail = 0;
  for (int32_t by = 0; by < 32; ++by) {
    for (int32_t bx = 0; bx < 32; ++bx) {
      std::set<uint32_t> values;
      for (int32_t y = by * 8; y < by * 8 + 8; ++y)
        for (int32_t x = bx * 8; x < bx * 8 + 8; ++x) values.insert(p.argb[static_cast<size_t>(y) * 256 + x]);
      if (values.size() == 1 && Alpha(*values.begin()) == 0) continue;
      ++blocks_with_ship;
      if (values.size() > 1) ++blocks_with_detail;
    }
  }
  ASSERT_GT(blocks_with_ship, 200);
  EXPECT_GT(blocks_with_detail * 3, blocks_with_ship)
      << blocks_with_detail << " of " << blocks_with_ship << " blocks hold more than one value";
}

TEST(Icon, SmallSizeIsTheSheetsFrame) {
  // Where the 32-pixel icon is wholly ship, it has the colour of frame 5 of the yellow band.
  const Image sheet = DrawShipSheet();
  const IconPicture p = DrawIcon(32);
  int32_t opaque = 0;
  for (int32_t y = 0; y < 32; ++y) {
    for (int32_t x = 0; x < 32; ++x) {
      const uint32_t argb = p.argb[static_cast<size_t>(y) * 32 + x];
      if (Alpha(argb) != 255) continue;
      ++opaque;
      const Color rgb = ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
      const Color on_sheet = sheet.GetPixel(5 * 32 + x, y);
      if ((rgb & 0xF0F0F0) == 0)
        EXPECT_EQ(on_sheet, 0x080808u) << x << "," << y;  // the sheet's stand-in for black
      else
        EXPECT_EQ(on_sheet, rgb) << x << "," << y;
    }
  }
  EXPECT_GT(opaque, 300);
}

TEST(Icon, EverySizeShowsTheSameShape) {
  const IconPicture large = DrawIcon(256);
  for (const int32_t size : {16, 32, 64, 128}) {
    SCOPED_TRACE(size);
    const IconPicture small = DrawIcon(size);
    const std::vector<double> expected = AlphaBoxes(large, size);
    double difference = 0;
    for (size_t i = 0; i < expected.size(); ++i) difference += std::abs(Alpha(small.argb[i]) - expected[i]);
    // Less than a tenth of full coverage off on average, the corners clear.
    EXPECT_LT(difference / expected.size(), 25.5);
    EXPECT_EQ(Alpha(small.argb.front()), 0u);
    EXPECT_EQ(Alpha(small.argb.back()), 0u);
  }
}

TEST(Icon, RefusesSizesOutsideTheFormat) {
  for (const int32_t size : {0, -1, 257}) EXPECT_THROW(DrawIcon(size), std::invalid_argument) << size;
}

}  // namespace
}  // namespace norvello::art
