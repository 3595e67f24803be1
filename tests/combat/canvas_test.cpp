// The screen of a canvas: the snapshot becomes its two layers at a scale, the world's size follows from
// them, and what the layers cannot hold is refused before anything changes.
#include "combat/canvas.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/check.h"

namespace norvello {
namespace {

// Every pixel differs from its neighbours, so a shifted or cut copy shows.
Image Snapshot(int32_t w, int32_t h) {
  Image s(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) s.SetPixel(x, y, 0x10000u * x + 0x100u * y + 3);
  return s;
}

TEST(CanvasScreen, TheSnapshotBecomesTheLayersAndTheWorldIsItDividedByTheScale) {
  const struct {
    int32_t width, height, scale;
    int32_t world_w, world_h;
  } cases[] = {
      {40, 30, 1, 40, 30},
      {641, 481, 2, 320, 240},  // a screen no multiple of the scale: the world rounds down
      {50, 20, kMaxScale, 3, 1},
  };
  for (const auto& c : cases) {
    Canvas canvas;
    const Image snapshot = Snapshot(c.width, c.height);
    canvas.TakeScreen(snapshot, c.scale);
    EXPECT_EQ(canvas.Scale, c.scale);
    EXPECT_EQ(canvas.ScreenRect(), (Rect{0, 0, c.width, c.height}));
    EXPECT_EQ(canvas.WorldWidth(), c.world_w) << c.width << " at " << c.scale;
    EXPECT_EQ(canvas.WorldHeight(), c.world_h) << c.height << " at " << c.scale;
    for (const Image* layer : {&canvas.Background, &canvas.Visible})
      EXPECT_TRUE(*layer == snapshot) << c.width << "x" << c.height;
  }
}

TEST(CanvasScreen, WhatTheLayersCannotHoldIsRefusedAndNothingChanges) {
  const struct {
    const char* what;
    int32_t scale;
    int32_t bound_width, bound_height;  // the visible image's memory; 0: none bound
  } cases[] = {
      {"a scale of 0", 0, 0, 0},
      {"a scale beyond the largest", kMaxScale + 1, 0, 0},
      {"visible memory a column short", 1, 39, 30},
      {"visible memory a row too many", 1, 40, 31},
  };
  for (const auto& c : cases) {
    Canvas canvas;
    std::vector<uint32_t> memory(static_cast<size_t>(c.bound_width + 1) * (c.bound_height + 1), 0xABCDEF);
    if (c.bound_width > 0)
      canvas.Visible.AdoptExternal(memory.data(), c.bound_width + 1, c.bound_width, c.bound_height);
    const std::vector<uint32_t> untouched = memory;
    EXPECT_THROW(canvas.TakeScreen(Snapshot(40, 30), c.scale), CheckError) << c.what;
    EXPECT_EQ(canvas.Scale, 1) << c.what;
    EXPECT_EQ(canvas.ScreenRect(), Rect{}) << c.what;
    EXPECT_TRUE(canvas.Background == Image()) << c.what;
    EXPECT_EQ(memory, untouched) << c.what;
  }
}

}  // namespace
}  // namespace norvello
