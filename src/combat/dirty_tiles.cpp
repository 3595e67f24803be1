/*
 * Keeps the changed parts of an area as one bit per tile and turns them back into rectangles.
 * Reset lays out the grid and must come before Mark, which clips to that area. Merge and Clear
 * work on whole words, and CollectRects joins neighbouring tiles into rectangles that never
 * overlap.
 */
#include "combat/dirty_tiles.h"

#include <algorithm>
#include <bit>

namespace norvello {

void TileMask::Reset(const Rect& area) {
  area_ = area.Empty() ? Rect{} : area;
  cols_ = (area_.Width() + kTile - 1) / kTile;
  rows_ = (area_.Height() + kTile - 1) / kTile;
  // Each row starts on a fresh word: 120 columns take two words, the last 8 bits unused.
  words_per_row_ = (cols_ + 63) / 64;
  bits_.assign(static_cast<size_t>(words_per_row_) * rows_, 0);
}

void TileMask::Mark(const Rect& r) {
  const Rect c = Intersect(r, area_);
  if (c.Empty()) return;
  // Right is exclusive, hence the - 1: with 16-pixel tiles, 10 to 32 marks columns 0 and 1, not 2.
  const int32_t c0 = (c.Left - area_.Left) / kTile, c1 = (c.Right - 1 - area_.Left) / kTile;
  const int32_t r0 = (c.Top - area_.Top) / kTile, r1 = (c.Bottom - 1 - area_.Top) / kTile;
  for (int32_t row = r0; row <= r1; ++row) {
    uint64_t* words = bits_.data() + static_cast<size_t>(row) * words_per_row_;
    for (int32_t col = c0; col <= c1; ++col) words[col / 64] |= uint64_t{1} << (col % 64);
  }
}

void TileMask::Merge(const TileMask& other) {
  // Words pair up by index, so both masks need the same area for the bits to mean the same tiles.
  for (size_t i = 0; i < bits_.size() && i < other.bits_.size(); ++i) bits_[i] |= other.bits_[i];
}

void TileMask::Clear() {
  std::fill(bits_.begin(), bits_.end(), 0);
}

void TileMask::CollectRects(std::vector<Rect>& out) const {
  out.clear();
  // Runs of the row above that may still grow downwards: indices into `out`.
  std::vector<size_t>& open = open_;
  std::vector<size_t>& next = next_;
  open.clear();
  for (int32_t row = 0; row < rows_; ++row) {
    const uint64_t* words = bits_.data() + static_cast<size_t>(row) * words_per_row_;
    const int32_t top = area_.Top + row * kTile;
    const int32_t bottom = std::min(top + kTile, area_.Bottom);
    next.clear();
    size_t o = 0;
    int32_t col = 0;
    while (col < cols_) {
      const uint64_t w = words[col / 64] >> (col % 64);
      if (w == 0) {
        col = (col / 64 + 1) * 64;
        continue;
      }
      col += std::countr_zero(w);
      if (col >= cols_) break;
      int32_t end = col;
      while (end < cols_ && (words[end / 64] >> (end % 64) & 1)) ++end;
      const int32_t left = area_.Left + col * kTile;
      const int32_t right = std::min(area_.Left + end * kTile, area_.Right);
      while (o < open.size() && out[open[o]].Left < left) ++o;
      // Only an exact match in width grows: columns 2 to 4 above 2 to 5 give two rectangles. Runs
      // come left to right, so `o` never needs to go back.
      if (o < open.size() && out[open[o]].Left == left && out[open[o]].Right == right &&
          out[open[o]].Bottom == top) {
        out[open[o]].Bottom = bottom;
        next.push_back(open[o]);
      } else {
        out.push_back({left, top, right, bottom});
        next.push_back(out.size() - 1);
      }
      col = end;
    }
    // An empty row leaves nothing open, so a run below a gap starts anew.
    open.swap(next);
  }
}

}  // namespace norvello
