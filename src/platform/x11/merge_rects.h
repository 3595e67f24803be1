// Fewer, larger rectangles for one presentation: each request costs the server about as much as a few
// thousand pixels more, so rectangles close together are sent as their common bounding box.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "common/image.h"

namespace norvello::x11 {

// Each rectangle with the pixels it really needs sent (its box may have grown beyond them by merging).
using MergeScratch = std::vector<std::pair<Rect, int64_t>>;

// Joins rectangles while the bounding box of two of them holds at most `slack` pixels more than the two
// cover. Every pixel covered before stays covered; empty rectangles are dropped.
void MergeRects(std::vector<Rect>& rects, int64_t slack);
// The same, with the caller's scratch, so that a caller merging every tick allocates nothing.
void MergeRects(std::vector<Rect>& rects, int64_t slack, MergeScratch& scratch);

}  // namespace norvello::x11
