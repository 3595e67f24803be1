// The regions of one presentation merged into few requests: nothing that changed is left out, and the
// pixels sent beyond it stay within the allowance per merge.
#include "platform/x11/merge_rects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

#include "common/random.h"

namespace norvello::x11 {
namespace {

int64_t Area(const Rect& r) {
  return static_cast<int64_t>(r.Width()) * r.Height();
}

struct Case {
  const char* name;
  std::vector<Rect> in;
  int64_t slack;
  std::vector<Rect> want;  // in any order
};

TEST(MergeRects, JoinsOnlyWhatTheAllowancePermits) {
  const Case cases[] = {
      {"side by side, nothing extra", {{0, 0, 16, 16}, {16, 0, 32, 16}}, 0, {{0, 0, 32, 16}}},
      {"one above the other", {{0, 0, 16, 16}, {0, 16, 16, 32}}, 0, {{0, 0, 16, 32}}},
      {"apart, no allowance", {{0, 0, 16, 16}, {32, 0, 48, 16}}, 0, {{0, 0, 16, 16}, {32, 0, 48, 16}}},
      {"apart, the gap allowed", {{0, 0, 16, 16}, {32, 0, 48, 16}}, 256, {{0, 0, 48, 16}}},
      {"apart, the gap one pixel short",
       {{0, 0, 16, 16}, {32, 0, 48, 16}},
       255,
       {{0, 0, 16, 16}, {32, 0, 48, 16}}},
      // A and B join at no cost; the L they make fills its box with 256 pixels to spare.
      {"an L, its corner allowed", {{0, 0, 16, 16}, {16, 0, 32, 16}, {0, 16, 16, 32}}, 256, {{0, 0, 32, 32}}},
      // The merge goes from left to right: the two on the left join first, and the third would add 256.
      {"an L, its corner not",
       {{0, 0, 16, 16}, {0, 16, 16, 32}, {16, 16, 32, 32}},
       255,
       {{0, 0, 16, 32}, {16, 16, 32, 32}}},
      // The first two are too far apart until the third, between them, has joined one of them.
      {"joined through a third", {{0, 0, 16, 16}, {64, 0, 80, 16}, {16, 0, 64, 16}}, 0, {{0, 0, 80, 16}}},
      {"empty ones dropped", {{5, 5, 5, 9}, {0, 0, 16, 16}, {3, 3, 1, 8}}, 0, {{0, 0, 16, 16}}},
      {"nothing", {}, 4096, {}},
  };
  // One scratch for every case, as the presenter keeps one from frame to frame: what an earlier merge
  // left in it must not count.
  MergeScratch scratch(64, {Rect{0, 0, 8, 8}, -1});
  for (const Case& c : cases) {
    for (const bool reuse : {false, true}) {
      std::vector<Rect> rects = c.in;
      if (reuse)
        MergeRects(rects, c.slack, scratch);
      else
        MergeRects(rects, c.slack);
      std::vector<Rect> want = c.want;
      const auto order = [](const Rect& a, const Rect& b) {
        return std::tie(a.Top, a.Left, a.Bottom, a.Right) < std::tie(b.Top, b.Left, b.Bottom, b.Right);
      };
      std::sort(rects.begin(), rects.end(), order);
      std::sort(want.begin(), want.end(), order);
      EXPECT_EQ(rects, want) << c.name << (reuse ? ", with a used scratch" : "");
    }
  }
}

// Tiles scattered like a frame's changes: every changed pixel is still sent, and each merge adds at
// most the allowance to what is sent.
TEST(MergeRects, KeepsEveryPixelAndBoundsTheExtra) {
  constexpr int32_t kW = 640, kH = 480, kTile = 16;
  Pcg32 rng(7, 54);
  for (int64_t slack : {int64_t{0}, int64_t{1024}, int64_t{4096}}) {
    for (int round = 0; round < 20; ++round) {
      std::vector<uint8_t> marked((kW / kTile) * (kH / kTile), 0);
      std::vector<Rect> in;
      for (int i = 0; i < 60; ++i) {
        const int32_t col = static_cast<int32_t>(rng.Next() % (kW / kTile));
        const int32_t row = static_cast<int32_t>(rng.Next() % (kH / kTile));
        if (marked[row * (kW / kTile) + col]) continue;
        marked[row * (kW / kTile) + col] = 1;
        in.push_back({col * kTile, row * kTile, (col + 1) * kTile, (row + 1) * kTile});
      }
      std::vector<Rect> out = in;
      MergeRects(out, slack);
      ASSERT_FALSE(out.empty());
      ASSERT_LE(out.size(), in.size());
      for (const Rect& r : in) {
        const bool held =
            std::any_of(out.begin(), out.end(), [&](const Rect& o) { return Intersect(o, r) == r; });
        ASSERT_TRUE(held) << "slack " << slack << ": a tile at " << r.Left << "," << r.Top << " is not sent";
      }
      int64_t sent = 0, changed = 0;
      for (const Rect& r : out) sent += Area(r);
      for (const Rect& r : in) changed += Area(r);
      EXPECT_LE(sent, changed + slack * static_cast<int64_t>(in.size() - out.size())) << "slack " << slack;
      if (slack == 0) {
        EXPECT_EQ(sent, changed);
      }
    }
  }
}

}  // namespace
}  // namespace norvello::x11
