// The tiles a lean frame copies: every marked pixel is covered, little else, and in few rectangles.
#include "combat/dirty_tiles.h"

#include <gtest/gtest.h>

#include <vector>

namespace norvello {
namespace {

// 1 where a collected rectangle covers the pixel; 2 or more where rectangles overlap.
std::vector<int> Coverage(const std::vector<Rect>& rects, const Rect& area) {
  std::vector<int> c(static_cast<size_t>(area.Width() * area.Height()), 0);
  for (const Rect& r : rects)
    for (int32_t y = r.Top; y < r.Bottom; ++y)
      for (int32_t x = r.Left; x < r.Right; ++x)
        ++c[static_cast<size_t>((y - area.Top) * area.Width() + x - area.Left)];
  return c;
}

TEST(TileMask, CoversWhatWasMarkedInTilesWithoutOverlap) {
  struct Case {
    const char* what;
    std::vector<Rect> marks;
    size_t rects;  // how many rectangles the marks should collapse into
  };
  const Rect area{0, 0, 100, 70};  // not a whole number of tiles either way
  const std::vector<Case> cases = {
      {"nothing", {}, 0},
      {"one pixel", {{20, 20, 21, 21}}, 1},
      {"a sprite across four tiles", {{10, 10, 42, 42}}, 1},
      {"partly outside the area", {{-20, 60, 5, 90}}, 1},
      {"wholly outside", {{200, 200, 210, 210}}, 0},
      {"the last partial column and row", {{99, 69, 100, 70}}, 1},
      {"two apart on one tile row", {{0, 0, 1, 1}, {60, 5, 61, 6}}, 2},
      {"an L shape", {{0, 0, 48, 16}, {0, 16, 16, 48}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TileMask m;
    m.Reset(area);
    for (const Rect& r : c.marks) m.Mark(r);
    std::vector<Rect> rects;
    m.CollectRects(rects);
    EXPECT_EQ(rects.size(), c.rects);
    const std::vector<int> cover = Coverage(rects, area);
    for (const Rect& r : c.marks) {
      const Rect in = Intersect(r, area);
      for (int32_t y = in.Top; y < in.Bottom; ++y)
        for (int32_t x = in.Left; x < in.Right; ++x) EXPECT_GE(cover[static_cast<size_t>(y * 100 + x)], 1);
    }
    for (int v : cover) ASSERT_LE(v, 1);  // no pixel copied twice
    for (const Rect& r : rects) {
      EXPECT_EQ(Intersect(r, area), r);  // nothing outside the area
      // Every rectangle is made of marked tiles only: it touches a marked pixel's tile in each tile.
      for (int32_t ty = r.Top; ty < r.Bottom; ty += TileMask::kTile)
        for (int32_t tx = r.Left; tx < r.Right; tx += TileMask::kTile) {
          const Rect tile{tx, ty, tx + TileMask::kTile, ty + TileMask::kTile};
          bool marked = false;
          for (const Rect& mark : c.marks) marked = marked || !Intersect(tile, mark).Empty();
          EXPECT_TRUE(marked) << tx << "," << ty;
        }
    }
  }
}

TEST(TileMask, MergeAndClear) {
  TileMask a, b;
  a.Reset({0, 0, 64, 64});
  b.Reset({0, 0, 64, 64});
  a.Mark({0, 0, 1, 1});
  b.Mark({40, 40, 41, 41});
  a.Merge(b);
  std::vector<Rect> rects;
  a.CollectRects(rects);
  EXPECT_EQ(rects, (std::vector<Rect>{{0, 0, 16, 16}, {32, 32, 48, 48}}));
  a.Clear();
  a.CollectRects(rects);
  EXPECT_TRUE(rects.empty());
  a.MarkAll();
  a.CollectRects(rects);
  EXPECT_EQ(rects, (std::vector<Rect>{{0, 0, 64, 64}}));
}

}  // namespace
}  // namespace norvello
