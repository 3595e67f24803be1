// The tiles a lean frame copies: every marked pixel is covered, little else, and in few rectangles.
#include "combat/dirty_tiles.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/random.h"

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

TEST(ShowTilesTest, CoversWhatWasMarkedInTilesWithoutOverlap) {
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
    ShowTiles m;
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
      for (int32_t ty = r.Top; ty < r.Bottom; ty += ShowTiles::kTile)
        for (int32_t tx = r.Left; tx < r.Right; tx += ShowTiles::kTile) {
          const Rect tile{tx, ty, tx + ShowTiles::kTile, ty + ShowTiles::kTile};
          bool marked = false;
          for (const Rect& mark : c.marks) marked = marked || !Intersect(tile, mark).Empty();
          EXPECT_TRUE(marked) << tx << "," << ty;
        }
    }
  }
}

TEST(ShowTilesTest, MergeAndClear) {
  ShowTiles a, b;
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

// What a buffer lacks: changes of several frames, overlapping, come out once, as row runs of whole tiles
// clipped to the picture; a clear mask gives nothing.
TEST(TileMaskTest, ChangesComeOutAsRunsOfTilesOnce) {
  TileMask<32> mask;
  mask.Reset({0, 0, 100, 70});  // 4 x 3 tiles, the last column 4 and the last row 6 pixels wide
  const auto runs = [&] {
    std::vector<Rect> out;
    mask.ForEachRun([&](const Rect& r) { out.push_back(r); });
    return out;
  };
  EXPECT_TRUE(mask.Empty());
  EXPECT_TRUE(runs().empty());

  mask.Mark({10, 10, 40, 20});   // tiles 0 and 1 of row 0
  mask.Mark({35, 5, 36, 6});     // tile 1 again
  mask.Mark({97, 65, 200, 200});  // the corner tile, clipped
  mask.Mark({-50, -50, -1, -1});  // outside: nothing
  EXPECT_EQ(runs(), (std::vector<Rect>{{0, 0, 64, 32}, {96, 64, 100, 70}}));

  mask.Clear();
  EXPECT_TRUE(mask.Empty());
  EXPECT_TRUE(runs().empty());
  mask.MarkAll();
  EXPECT_EQ(runs(), (std::vector<Rect>{{0, 0, 100, 32}, {0, 32, 100, 64}, {0, 64, 100, 70}}));
}

// What the marked tiles hold of one place (an explosion's frame): exactly the marked pixels inside it,
// each once, for places across tile edges, over the area's edge and wholly outside it, over 150 tiles
// wide (more than two words of bits a row).
TEST(TileMaskTest, RunsWithinAPlaceAreExactlyTheMarkedPixelsThere) {
  const Rect area{-5, 3, 2400, 75};
  Pcg32 rng(11, 54);
  const auto pick = [&rng](int32_t lo, int32_t hi) { return lo + static_cast<int32_t>(rng.Next() % (hi - lo)); };
  for (int round = 0; round < 30; ++round) {
    ShowTiles mask;
    mask.Reset(area);
    std::vector<Rect> marks;
    for (int i = 0; i < round; ++i) {
      const int32_t x = pick(-40, 2440), y = pick(-20, 95);
      marks.push_back({x, y, x + pick(1, 70), y + pick(1, 40)});
      mask.Mark(marks.back());
    }
    std::vector<Rect> all;
    mask.ForEachRun([&](const Rect& r) { all.push_back(r); });
    const std::vector<int> marked = Coverage(all, area);
    for (int place = 0; place < 20; ++place) {
      const int32_t x = pick(-80, 2440), y = pick(-60, 100);
      const Rect within{x, y, x + pick(0, 80), y + pick(0, 80)};
      std::vector<Rect> runs;
      mask.ForEachRunWithin(within, [&](const Rect& r) { runs.push_back(r); });
      for (const Rect& r : runs) ASSERT_TRUE(Intersect(r, within) == r) << "a run outside the place";
      const std::vector<int> got = Coverage(runs, area);
      for (int32_t py = area.Top; py < area.Bottom; ++py)
        for (int32_t px = area.Left; px < area.Right; ++px) {
          const size_t i = static_cast<size_t>((py - area.Top) * area.Width() + px - area.Left);
          const bool inside = px >= within.Left && px < within.Right && py >= within.Top && py < within.Bottom;
          ASSERT_EQ(got[i], inside && marked[i] ? 1 : 0) << "round " << round << ", pixel " << px << "," << py;
        }
    }
  }
}

}  // namespace
}  // namespace norvello
