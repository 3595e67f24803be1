/*
 * Checks Image and Rect against plain models worked out pixel by pixel. Numbered builds a source
 * picture, kCopyCases lists placements, and Expected says what each destination pixel must hold,
 * so CopyRect and OrRect share one table and one clipping model. Later tests cover lines,
 * resizing, access outside the picture, and binding to caller-owned memory. Colours passed to
 * SetPixel and GetPixel are 0x00BBGGRR, while the words in a row are 0x00RRGGBB, so checks on raw
 * memory show red and blue swapped.
 */
#include "common/image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

namespace norvello {
namespace {

// Cannot be mistaken for a copied pixel: Numbered gives its 4 by 4 pictures a low byte of 0x80,
// and this one ends in 0x5A.
constexpr Color kMarker = 0x5A5A5A;

// A picture whose every pixel differs: colour from the position.
Image Numbered(int32_t w, int32_t h) {
  Image img(w, h);
  // Position (2, 1) gives 0x010000 * 3 + 0x000100 * 2 + 0x80 = 0x030280, so a failing colour tells
  // which source pixel was read.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) img.SetPixel(x, y, 0x010000u * (x + 1) + 0x000100u * (y + 1) + 0x80u);
  return img;
}

// Right and Bottom are exclusive, so an empty or inverted rectangle holds no point and the copy
// cases built on one expect no change.
bool Inside(const Rect& r, int32_t x, int32_t y) {
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// Pixel by pixel, what a copy of src's `from` to (dx, dy) must leave at (x, y) of dst; nullopt: untouched.
std::optional<Color> Expected(const Image& src, int32_t dx, int32_t dy, const Rect& from, int32_t x,
                              int32_t y) {
  // Maps the destination back to the source. With (dx, dy) = (2, 3) and from = {1, 1, 3, 3},
  // destination (3, 4) reads source (2, 2).
  const int32_t sx = x - dx + from.Left;
  const int32_t sy = y - dy + from.Top;
  // `from` may reach past the source, so both tests are needed. For {-2, -1, 3, 3} copied to (2,
  // 2), destination (2, 2) maps to (-2, -1) and stays untouched; source (0, 0) lands at (4, 3).
  // Clipping drops pixels but never shifts the rest.
  if (!Inside(from, sx, sy) || !Inside(src.Bounds(), sx, sy)) return std::nullopt;
  return src.GetPixel(sx, sy);
}

struct CopyCase {
  const char* name;
  int32_t dx, dy;
  Rect from;
};

const CopyCase kCopyCases[] = {
    {"inside", 1, 1, {0, 0, 4, 4}},
    {"part of the source", 2, 3, {1, 1, 3, 3}},
    {"off the left", -2, 1, {0, 0, 4, 4}},
    {"off the top", 1, -3, {0, 0, 4, 4}},
    {"off the right", 4, 1, {0, 0, 4, 4}},
    {"off the bottom", 1, 5, {0, 0, 4, 4}},
    {"off every side", -1, -1, {0, 0, 4, 4}},
    {"source beyond its left and top", 2, 2, {-2, -1, 3, 3}},
    {"source beyond its right and bottom", 0, 0, {2, 1, 7, 9}},
    {"source beyond all its sides", 0, 0, {-3, -3, 8, 8}},
    {"both sides clipped", -1, 4, {-1, 0, 4, 4}},
    {"all outside", 6, 0, {0, 0, 4, 4}},
    {"source outside", 0, 0, {4, 4, 8, 8}},
    {"empty", 1, 1, {2, 2, 2, 3}},
    {"inverted", 1, 1, {3, 3, 1, 1}},
};

TEST(ImageCopyRect, ClipsAgainstBothImagesOnEverySide) {
  const Image src = Numbered(4, 4);
  for (const CopyCase& c : kCopyCases) {
    Image dst(5, 6, kMarker);
    dst.CopyRect(c.dx, c.dy, src, c.from);
    // Visits the whole destination, so a pixel written outside the clipped area fails just as a
    // missing one does.
    for (int32_t y = 0; y < dst.Height(); ++y)
      for (int32_t x = 0; x < dst.Width(); ++x)
        ASSERT_EQ(dst.GetPixel(x, y), Expected(src, c.dx, c.dy, c.from, x, y).value_or(kMarker))
            << c.name << " at " << x << "," << y;
  }
}

TEST(ImageOrRect, OrsChannelByChannelWithTheSameClipping) {
  const Image src = Numbered(4, 4);
  // Shares some bits with the source and lacks others: source pixel (0, 0) is 0x010180, and OR
  // with this base gives 0x0F3181.
  const Color base = 0x0F3001;
  for (const CopyCase& c : kCopyCases) {
    Image dst(5, 6, base);
    dst.OrRect(c.dx, c.dy, src, c.from);
    for (int32_t y = 0; y < dst.Height(); ++y)
      for (int32_t x = 0; x < dst.Width(); ++x) {
        const auto s = Expected(src, c.dx, c.dy, c.from, x, y);
        ASSERT_EQ(dst.GetPixel(x, y), s ? (base | *s) : base) << c.name << " at " << x << "," << y;
      }
  }
  // Black adds nothing; a channel already full stays full while the others take the source.
  Image dst(1, 1, 0x00FF10);
  dst.OrRect(0, 0, Image(1, 1, 0x0F0F02), {0, 0, 1, 1});
  EXPECT_EQ(dst.GetPixel(0, 0), 0x0FFF12u);
  dst.OrRect(0, 0, Image(1, 1, kBlack), {0, 0, 1, 1});
  EXPECT_EQ(dst.GetPixel(0, 0), 0x0FFF12u);
}

TEST(ImageLine, SetsItsStartAndStopsShortOfItsEnd) {
  // Horizontal, vertical, diagonal, shallow and steep lines, the straight and diagonal ones drawn
  // in both directions.
  const struct {
    int32_t x0, y0, x1, y1;
  } cases[] = {{1, 1, 8, 1}, {8, 1, 1, 1}, {2, 0, 2, 9}, {2, 9, 2, 0}, {0, 0, 9, 9},
               {9, 9, 0, 0}, {0, 9, 9, 0}, {1, 2, 8, 5}, {3, 0, 5, 9}, {7, 8, 2, 6}};
  for (const auto& c : cases) {
    Image img(10, 10, kBlack);
    img.Line(c.x0, c.y0, c.x1, c.y1, kWhite);
    EXPECT_EQ(img.GetPixel(c.x0, c.y0), kWhite);
    EXPECT_EQ(img.GetPixel(c.x1, c.y1), kBlack);
    // One pixel per step along the longer axis, each touching the one before.
    const int32_t steps = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0));
    // From (1, 2) to (8, 5) the longer axis covers 7 steps, so 7 pixels are expected: the start
    // counts and the end does not.
    int32_t count = 0;
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 10; ++x)
        if (img.GetPixel(x, y) == kWhite) {
          ++count;
          // The end point counts as a neighbour although it is black. Neighbours beyond the
          // picture, such as x = -1, are also asked for, which relies on GetPixel reading black
          // there.
          const bool first = x == c.x0 && y == c.y0;
          bool touches = false;
          for (int32_t ny = y - 1; ny <= y + 1; ++ny)
            for (int32_t nx = x - 1; nx <= x + 1; ++nx)
              if ((nx != x || ny != y) && (img.GetPixel(nx, ny) == kWhite || (nx == c.x1 && ny == c.y1)))
                touches = true;
          EXPECT_TRUE(first || touches) << x << "," << y;
        }
    EXPECT_EQ(count, steps) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
  }
}

TEST(ImageLine, ZeroLengthDrawsNothingAndOutsidePartsAreSkipped) {
  Image img(4, 3, kBlack);
  img.Line(2, 1, 2, 1, kWhite);
  EXPECT_EQ(img, Image(4, 3, kBlack));

  // Both ends lie outside, yet columns 0 to 3 are all painted: only the pixels that miss the
  // picture are dropped, not the line.
  img.Line(-5, 1, 6, 1, 0x0000FF);
  for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(img.GetPixel(x, 1), 0x0000FFu) << x;
  EXPECT_EQ(img.GetPixel(0, 0), kBlack);
  EXPECT_EQ(img.GetPixel(0, 2), kBlack);
}

TEST(ImageSize, ANewSizeIsWhite) {
  Image img(3, 2, kBlack);
  img.SetPixel(1, 1, 0x123456);
  img.SetSize(4, 5);
  EXPECT_EQ(img.Width(), 4);
  EXPECT_EQ(img.Height(), 5);
  EXPECT_EQ(img, Image(4, 5, kWhite));

  // A negative width is taken as 0 while the height is kept. No x is then in range, so even (0, 0)
  // reads as black.
  img.SetSize(-3, 2);
  EXPECT_EQ(img.Width(), 0);
  EXPECT_EQ(img.Height(), 2);
  EXPECT_EQ(img.GetPixel(0, 0), kBlack);
}

// Layers of screen size take another allocator path than sprites do: copies, assignments and resizes
// across that line keep every pixel and hand the memory back the way it was taken.
TEST(ImageSize, ScreenSizedLayersCopyAndResizeLikeSmallImages) {
  const std::pair<int32_t, int32_t> sizes[] = {{5, 3}, {1920, 1080}, {1025, 1025}};
  for (const auto& [w, h] : sizes) {
    const Image original = Numbered(w, h);
    Image copy(original);
    EXPECT_EQ(copy, original) << w << "x" << h;
    // Pairs each size with each, itself included, so assignment replaces smaller, larger and equal
    // buffers.
    for (const auto& [w2, h2] : sizes) {
      Image other(w2, h2, 0x123456);
      EXPECT_EQ(other.GetPixel(w2 - 1, h2 - 1), 0x123456u) << w2 << "x" << h2;
      other = original;
      EXPECT_EQ(other, original) << w2 << "x" << h2 << " <- " << w << "x" << h;
      // Where both sizes are equal this resizes to the current size, and the picture must still
      // turn white.
      other.SetSize(w2, h2);
      EXPECT_EQ(other, Image(w2, h2, kWhite)) << w2 << "x" << h2;
    }
  }
}

TEST(ImagePixels, OutsideReadsBlackAndIgnoresWrites) {
  Image img(3, 2, kWhite);
  const Image before = img;
  // One step past each edge, then the extremes of int32_t. In a flat array of width 3, (3, 0)
  // would land on (0, 1), which the final comparison would catch.
  const std::pair<int32_t, int32_t> outside[] = {{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {INT32_MIN, INT32_MAX}};
  for (const auto& [x, y] : outside) {
    EXPECT_EQ(img.GetPixel(x, y), kBlack) << x << "," << y;
    img.SetPixel(x, y, 0x00FF00);
  }
  EXPECT_EQ(img, before);
}

TEST(ImagePixels, ColoursAreBgrOutsideAndRgbWordsInside) {
  Image img(2, 1, kBlack);
  img.SetPixel(0, 0, 0x0000FF);  // red
  img.SetPixel(1, 0, 0xFF123456);
  EXPECT_EQ(img.GetPixel(0, 0), 0x0000FFu);
  EXPECT_EQ(img.Row(0)[0], 0x00FF0000u);
  EXPECT_EQ(img.GetPixel(1, 0), 0x123456u);  // the unused top byte is dropped
  EXPECT_EQ(img.Row(0)[1], 0x00563412u);
}

TEST(ImageExternal, BindingKeepsThePixelsAndWritesThrough) {
  Image img = Numbered(3, 2);
  const Image before = img;
  constexpr int32_t kStride = 5;
  // Two rows of 5 words for a picture 3 wide, so words 3, 4, 8 and 9 are padding and must keep
  // this filler.
  std::vector<uint32_t> memory(kStride * 2, 0xDEADBEEF);
  img.BindExternal(memory.data(), kStride);

  EXPECT_TRUE(img.IsExternal());
  EXPECT_EQ(img.Stride(), kStride);
  EXPECT_EQ(img, before);
  img.SetPixel(2, 1, 0x0000FF);
  EXPECT_EQ(memory[1 * kStride + 2], 0x00FF0000u);
  memory[0] = 0x000000FF;  // blue, written by the platform
  EXPECT_EQ(img.GetPixel(0, 0), 0xFF0000u);
  // The padding beyond each row is left alone.
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 3; x < kStride; ++x) EXPECT_EQ(memory[y * kStride + x], 0xDEADBEEFu);
}

TEST(ImageExternal, ACopyOwnsItsPixels) {
  Image img = Numbered(3, 2);
  std::vector<uint32_t> memory(4 * 2, 0);
  img.BindExternal(memory.data(), 4);
  // Taken after the binding, which has already put the picture's pixels into this memory.
  const std::vector<uint32_t> memory_before = memory;

  Image copy(img);
  Image assigned;
  assigned = img;
  for (Image* c : {&copy, &assigned}) {
    EXPECT_FALSE(c->IsExternal());
    // The copy is packed to its own width of 3 instead of the bound stride of 4. Equality still
    // holds, as it goes by pixels and not by stride or ownership.
    EXPECT_EQ(c->Stride(), 3);
    EXPECT_EQ(*c, img);
    c->SetPixel(0, 0, 0x111111);
    c->Fill(0x222222);
  }
  EXPECT_EQ(memory, memory_before);

  // A move hands the borrowed memory on.
  Image moved(std::move(img));
  EXPECT_TRUE(moved.IsExternal());
  moved.SetPixel(0, 0, 0x0000FF);
  EXPECT_EQ(memory[0], 0x00FF0000u);
}

TEST(Rects, IntersectAndUnion) {
  const Rect a{0, 0, 4, 4}, b{2, 1, 6, 3}, empty{5, 5, 5, 9};
  EXPECT_EQ(Intersect(a, b), (Rect{2, 1, 4, 3}));
  // The two share only the edge x = 4, which is exclusive for the first, so no pixel is common.
  EXPECT_TRUE(Intersect(a, Rect{4, 0, 8, 4}).Empty());
  EXPECT_EQ(Union(a, b), (Rect{0, 0, 6, 4}));
  // Stretching the bounds over the empty rectangle would give {0, 0, 5, 9}; an empty operand must
  // be ignored instead.
  EXPECT_EQ(Union(a, empty), a);
  EXPECT_EQ(Union(empty, b), b);
}

TEST(ImageExternal, OnlyCopyPixelsFromWritesIntoTheBoundMemory) {
  std::vector<uint32_t> memory(4 * 2, 0);
  Image bound(3, 2);
  bound.BindExternal(memory.data(), 4);

  bound.CopyPixelsFrom(Numbered(3, 2));
  EXPECT_TRUE(bound.IsExternal());
  EXPECT_EQ(bound, Numbered(3, 2));
  EXPECT_EQ(memory[1 * 4 + 2], Numbered(3, 2).Row(1)[2]);
  // The heights differ, 3 against 2. Bound memory cannot follow a new size, so a mismatch throws.
  EXPECT_THROW(bound.CopyPixelsFrom(Numbered(3, 3)), std::invalid_argument);

  // Assignment replaces the image, binding and all: the bound memory is left as it was.
  const std::vector<uint32_t> before = memory;
  bound = Image(3, 2, 0x445566);
  EXPECT_FALSE(bound.IsExternal());
  EXPECT_EQ(bound.GetPixel(2, 1), 0x445566u);
  EXPECT_EQ(memory, before);
}

}  // namespace
}  // namespace norvello
