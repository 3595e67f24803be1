// The Wayland window's arithmetic: where each output's part of the show lies, at which scale, how a
// screen copy lands in its part, and which tiles a buffer lacks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/wayland/layout.h"
#include "platform/wayland/snapshot.h"

namespace norvello::wayland {
namespace {

OutputGeometry At(int32_t x, int32_t y, int32_t w, int32_t h, int32_t device_w, int32_t device_h,
                  int32_t scale = 1) {
  return {x, y, w, h, device_w, device_h, scale};
}

TEST(WaylandLayout, PartsTileTheLayoutAtTheDensestOutputsScale) {
  struct Case {
    const char* what;
    std::vector<OutputGeometry> outputs;
    bool fractional;
    double scale;
    bool integer_scale;
    int32_t width, height;
    std::vector<Rect> parts;
    std::vector<int32_t> steps;
  };
  const Case cases[] = {
      {"one output", {At(0, 0, 1280, 720, 1280, 720)}, true, 1, true, 1280, 720, {{0, 0, 1280, 720}}, {1}},
      {"two side by side",
       {At(0, 0, 800, 600, 800, 600), At(800, 0, 800, 600, 800, 600)},
       true, 1, true, 1600, 600,
       {{0, 0, 800, 600}, {800, 0, 1600, 600}}, {1, 1}},
      {"scale 2: the show at the output's pixels",
       {At(0, 0, 640, 360, 1280, 720, 2)}, false, 2, true, 1280, 720, {{0, 0, 1280, 720}}, {1}},
      {"scales 1 and 2: the whole show at 2, the first output's buffers at its own pixels",
       {At(0, 0, 800, 600, 800, 600), At(800, 0, 800, 600, 1600, 1200, 2)},
       true, 2, true, 3200, 1200,
       {{0, 0, 1600, 1200}, {1600, 0, 3200, 1200}}, {2, 1}},
      {"scales 1 and 3 without the viewporter",
       {At(0, 0, 800, 600, 800, 600), At(800, 0, 400, 300, 1200, 900, 3)},
       false, 3, true, 3600, 1800,
       {{0, 0, 2400, 1800}, {2400, 0, 3600, 900}}, {3, 1}},
      {"scales 2 and 3: 3 is no multiple of 2, that output's buffers at the show's pixels",
       {At(0, 0, 400, 300, 800, 600, 2), At(400, 0, 400, 300, 1200, 900, 3)},
       false, 3, true, 2400, 900,
       {{0, 0, 1200, 900}, {1200, 0, 2400, 900}}, {1, 1}},
      {"left of the origin, and lower",
       {At(-1280, 0, 1280, 1024, 1280, 1024), At(0, 200, 1920, 1080, 1920, 1080)},
       true, 1, true, 3200, 1280,
       {{0, 0, 1280, 1024}, {1280, 200, 3200, 1280}}, {1, 1}},
      {"150 % with the viewporter: the device's pixels",
       {At(0, 0, 1280, 720, 1920, 1080, 2)}, true, 1.5, false, 1920, 1080, {{0, 0, 1920, 1080}}, {1}},
      {"150 % without it: the compositor's integer scale",
       {At(0, 0, 1280, 720, 1920, 1080, 2)}, false, 2, true, 2560, 1440, {{0, 0, 2560, 1440}}, {1}},
      {"125 % side by side: no gap, no overlap",
       {At(0, 0, 1536, 864, 1920, 1080, 2), At(1536, 0, 1536, 864, 1920, 1080, 2)},
       true, 1.25, false, 3840, 1080,
       {{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}}, {1, 1}},
      {"a mode that does not divide evenly is still scale 2",
       {At(0, 0, 683, 384, 1366, 768, 2)}, true, 2, true, 1366, 768, {{0, 0, 1366, 768}}, {1}},
  };
  for (const Case& c : cases) {
    const Layout layout = LayOut(c.outputs, c.fractional);
    EXPECT_DOUBLE_EQ(layout.scale, c.scale) << c.what;
    EXPECT_EQ(layout.integer_scale, c.integer_scale) << c.what;
    EXPECT_EQ(layout.width, c.width) << c.what;
    EXPECT_EQ(layout.height, c.height) << c.what;
    EXPECT_EQ(layout.parts, c.parts) << c.what;
    EXPECT_EQ(layout.steps, c.steps) << c.what;
  }
}

// A buffer of every step-th show pixel changes exactly where the pixels it holds changed.
TEST(WaylandLayout, AChangeLandsOnTheBufferPixelsThatHoldIt) {
  struct Case {
    Rect changed;
    int32_t step;
    Rect buffer;
  };
  const Case cases[] = {
      {{3, 5, 20, 9}, 1, {3, 5, 20, 9}},
      {{0, 0, 4, 4}, 2, {0, 0, 2, 2}},
      {{1, 1, 3, 3}, 2, {1, 1, 2, 2}},  // only show pixel (2, 2) is held
      {{1, 1, 2, 2}, 2, {1, 1, 1, 1}},  // a pixel no buffer pixel holds: nothing
      {{16, 32, 48, 48}, 3, {6, 11, 16, 16}},
  };
  for (const Case& c : cases) EXPECT_EQ(BufferRect(c.changed, c.step), c.buffer) << c.step;
}

// A screen copy: 0xAARRGGBB words (or 0xAABBGGRR), rows of `stride` bytes.
struct Copy {
  int32_t width, height, stride;
  std::vector<uint32_t> words;
  const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(words.data()); }
};

TEST(WaylandSnapshot, ACopyLandsInItsPartUprightAndOpaque) {
  // 2 x 2 with a row of padding: alpha set, as an ARGB copy has it.
  const Copy copy{2, 2, 12, {0xFF112233, 0xFF445566, 0xDEAD, 0xFF778899, 0xFFAABBCC, 0xDEAD}};
  Image into(5, 3, kBlack);
  PutCopy(into, {2, 1, 4, 3}, copy.bytes(), copy.width, copy.height, copy.stride, false, false);
  EXPECT_EQ(into.Row(1)[2], 0x112233u);
  EXPECT_EQ(into.Row(1)[3], 0x445566u);
  EXPECT_EQ(into.Row(2)[2], 0x778899u);
  EXPECT_EQ(into.Row(2)[3], 0xAABBCCu);
  EXPECT_EQ(into.Row(0)[2], 0u);  // outside the part: untouched
  EXPECT_EQ(into.Row(1)[4], 0u);

  Image flipped(2, 2, kBlack);
  PutCopy(flipped, {0, 0, 2, 2}, copy.bytes(), 2, 2, 12, true, true);
  EXPECT_EQ(flipped.Row(0)[0], 0x998877u);  // the copy's bottom row, red and blue swapped
  EXPECT_EQ(flipped.Row(1)[1], 0x665544u);
}

TEST(WaylandSnapshot, ACopyOfAnotherSizeIsScaledToItsPartAndClipped) {
  const Copy copy{2, 1, 8, {0x000001, 0x000002}};
  Image into(3, 2, kBlack);
  // A 4 x 2 part from a 2 x 1 copy, the last column outside the image.
  PutCopy(into, {0, 0, 4, 2}, copy.bytes(), copy.width, copy.height, copy.stride, false, false);
  for (int32_t y = 0; y < 2; ++y) {
    EXPECT_EQ(into.Row(y)[0], 1u);
    EXPECT_EQ(into.Row(y)[1], 1u);
    EXPECT_EQ(into.Row(y)[2], 2u);
  }
}

// The portal's picture is the whole desktop at the compositor's pixels: it covers the show, scaled to it,
// its words kept (the picture loader stores 0x00RRGGBB, as the show does).
TEST(WaylandSnapshot, ThePortalsPictureCoversTheWholeShow) {
  Image desktop(4, 2, kBlack);
  const uint32_t words[2][4] = {{0x110000, 0x220000, 0x330000, 0x440000}, {0x000011, 0x000022, 0x000033, 0x000044}};
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 4; ++x) desktop.Row(y)[x] = words[y][x];
  Image halved(2, 1, kWhite);
  PutPicture(halved, desktop);
  EXPECT_EQ(halved.Row(0)[0], 0x110000u);
  EXPECT_EQ(halved.Row(0)[1], 0x330000u);
  Image doubled(8, 4, kWhite);
  PutPicture(doubled, desktop);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(doubled.Row(y)[x], words[y / 2][x / 2]) << x << "," << y;
}

// A turned or flipped output's copy holds its pixels as it scans them out: the desktop comes back upright
// in its part, for each of the eight transforms, whether or not the copy is stored upside down. The copy
// below is 3 x 2; each case is the desktop the output shows, row by row.
TEST(WaylandSnapshot, ATurnedOrFlippedOutputsCopyComesBackUpright) {
  struct Case {
    const char* what;
    int32_t transform;
    int32_t width, height;  // the desktop's
    std::vector<uint32_t> desktop;
  };
  const Case cases[] = {
      {"normal", WL_OUTPUT_TRANSFORM_NORMAL, 3, 2, {1, 2, 3, 4, 5, 6}},
      // The output's pixels are the desktop turned a quarter counter-clockwise: turned back clockwise.
      {"90", WL_OUTPUT_TRANSFORM_90, 2, 3, {4, 1, 5, 2, 6, 3}},
      {"180", WL_OUTPUT_TRANSFORM_180, 3, 2, {6, 5, 4, 3, 2, 1}},
      {"270", WL_OUTPUT_TRANSFORM_270, 2, 3, {3, 6, 2, 5, 1, 4}},
      {"flipped", WL_OUTPUT_TRANSFORM_FLIPPED, 3, 2, {3, 2, 1, 6, 5, 4}},
      {"flipped-90", WL_OUTPUT_TRANSFORM_FLIPPED_90, 2, 3, {1, 4, 2, 5, 3, 6}},
      {"flipped-180", WL_OUTPUT_TRANSFORM_FLIPPED_180, 3, 2, {4, 5, 6, 1, 2, 3}},
      {"flipped-270", WL_OUTPUT_TRANSFORM_FLIPPED_270, 2, 3, {6, 3, 5, 2, 4, 1}},
  };
  const Copy upright{3, 2, 12, {1, 2, 3, 4, 5, 6}};
  const Copy inverted{3, 2, 12, {4, 5, 6, 1, 2, 3}};  // the same pixels, bottom row first
  for (const Case& c : cases) {
    for (const bool y_invert : {false, true}) {
      const Copy& copy = y_invert ? inverted : upright;
      // Placed off the image's corner, so that a part's origin that is not (0, 0) counts too.
      Image into(c.width + 1, c.height + 1, kBlack);
      PutCopy(into, {1, 1, c.width + 1, c.height + 1}, copy.bytes(), copy.width, copy.height, copy.stride, false,
              y_invert, c.transform);
      std::vector<uint32_t> got;
      for (int32_t y = 1; y <= c.height; ++y)
        for (int32_t x = 1; x <= c.width; ++x) got.push_back(into.Row(y)[x]);
      EXPECT_EQ(got, c.desktop) << c.what << (y_invert ? ", stored upside down" : "");
    }
  }
  // Scaled as well: a 90-degree output whose part is twice the desktop's size.
  Image big(4, 6, kBlack);
  PutCopy(big, {0, 0, 4, 6}, upright.bytes(), 3, 2, 12, false, false, WL_OUTPUT_TRANSFORM_90);
  EXPECT_EQ(big.Row(0)[0], 4u);
  EXPECT_EQ(big.Row(1)[3], 1u);
  EXPECT_EQ(big.Row(5)[0], 6u);
  EXPECT_EQ(big.Row(5)[3], 3u);
}

}  // namespace
}  // namespace norvello::wayland
