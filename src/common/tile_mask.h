// Which parts of a picture have changed, kept as square tiles of kTile pixels: the frame's composition
// copies only its marked tiles, and a backend presents or damages only its own. One bit a tile.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "common/image.h"

namespace norvello {

template <int32_t kTileSize>
class TileMask {
 public:
  static constexpr int32_t kTile = kTileSize;

  // Covers `area`; every tile unmarked.
  void Reset(const Rect& area) {
    area_ = area.Empty() ? Rect{} : area;
    cols_ = (area_.Width() + kTile - 1) / kTile;
    rows_ = (area_.Height() + kTile - 1) / kTile;
    words_per_row_ = (cols_ + 63) / 64;
    bits_.assign(static_cast<size_t>(words_per_row_) * rows_, 0);
    any_ = false;
  }
  const Rect& Area() const { return area_; }

  // Marks every tile that `r` touches; the parts of `r` outside the area are ignored.
  void Mark(const Rect& r) {
    const Rect c = Intersect(r, area_);
    if (c.Empty()) return;
    const int32_t c0 = (c.Left - area_.Left) / kTile, c1 = (c.Right - 1 - area_.Left) / kTile;
    const int32_t r0 = (c.Top - area_.Top) / kTile, r1 = (c.Bottom - 1 - area_.Top) / kTile;
    for (int32_t row = r0; row <= r1; ++row) {
      uint64_t* words = bits_.data() + static_cast<size_t>(row) * words_per_row_;
      for (int32_t col = c0; col <= c1; ++col) words[col / 64] |= uint64_t{1} << (col % 64);
    }
    any_ = true;
  }
  void MarkAll() { Mark(area_); }
  // Both must cover the same area.
  void Merge(const TileMask& other) {
    for (size_t i = 0; i < bits_.size() && i < other.bits_.size(); ++i) bits_[i] |= other.bits_[i];
    any_ = any_ || other.any_;
  }
  void Clear() {
    if (any_) std::fill(bits_.begin(), bits_.end(), 0);
    any_ = false;
  }
  bool Empty() const { return !any_; }

  // Calls f(Rect) for each run of marked tiles along a row of tiles, clipped to the area, top to bottom
  // and left to right.
  template <class F>
  void ForEachRun(F f) const {
    if (!any_) return;
    for (int32_t row = 0; row < rows_; ++row) {
      const int32_t top = area_.Top + row * kTile;
      const int32_t bottom = std::min(top + kTile, area_.Bottom);
      ForEachRunInRow(row, [&](int32_t left, int32_t right) { f(Rect{left, top, right, bottom}); });
    }
  }

  // Calls f(Rect) for each run of marked tiles along a row of tiles, clipped to the area and to `within`:
  // what the marked tiles hold of one small rectangle, at a cost that grows with that rectangle rather
  // than with everything marked.
  template <class F>
  void ForEachRunWithin(const Rect& within, F f) const {
    const Rect c = Intersect(within, area_);
    if (!any_ || c.Empty()) return;
    const int32_t c0 = (c.Left - area_.Left) / kTile, c1 = (c.Right - 1 - area_.Left) / kTile;
    const int32_t r0 = (c.Top - area_.Top) / kTile, r1 = (c.Bottom - 1 - area_.Top) / kTile;
    for (int32_t row = r0; row <= r1; ++row) {
      const uint64_t* words = bits_.data() + static_cast<size_t>(row) * words_per_row_;
      const auto marked = [words](int32_t col) { return (words[col / 64] >> (col % 64) & 1) != 0; };
      const int32_t top = std::max(area_.Top + row * kTile, c.Top);
      const int32_t bottom = std::min(area_.Top + (row + 1) * kTile, c.Bottom);
      for (int32_t col = c0; col <= c1;) {
        if (!marked(col)) {
          ++col;
          continue;
        }
        int32_t end = col;
        while (end <= c1 && marked(end)) ++end;
        f(Rect{std::max(area_.Left + col * kTile, c.Left), top, std::min(area_.Left + end * kTile, c.Right), bottom});
        col = end;
      }
    }
  }

  // The marked tiles as rectangles, clipped to the area: runs along a row of tiles, joined with the
  // runs of the rows below that have the same span, so a moving sprite costs one or two rectangles.
  void CollectRects(std::vector<Rect>& out) const {
    out.clear();
    // Runs of the row above that may still grow downwards: indices into `out`.
    std::vector<size_t>& open = open_;
    std::vector<size_t>& next = next_;
    open.clear();
    if (!any_) return;
    for (int32_t row = 0; row < rows_; ++row) {
      const int32_t top = area_.Top + row * kTile;
      const int32_t bottom = std::min(top + kTile, area_.Bottom);
      next.clear();
      size_t o = 0;
      ForEachRunInRow(row, [&](int32_t left, int32_t right) {
        while (o < open.size() && out[open[o]].Left < left) ++o;
        if (o < open.size() && out[open[o]].Left == left && out[open[o]].Right == right &&
            out[open[o]].Bottom == top) {
          out[open[o]].Bottom = bottom;
          next.push_back(open[o]);
        } else {
          out.push_back({left, top, right, bottom});
          next.push_back(out.size() - 1);
        }
      });
      open.swap(next);
    }
  }

 private:
  // Calls f(left, right) for each run of marked tiles in `row`, in screen pixels, clipped to the area.
  template <class F>
  void ForEachRunInRow(int32_t row, F f) const {
    const uint64_t* words = bits_.data() + static_cast<size_t>(row) * words_per_row_;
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
      f(area_.Left + col * kTile, std::min(area_.Left + end * kTile, area_.Right));
      col = end;
    }
  }

  Rect area_;
  int32_t cols_ = 0;
  int32_t rows_ = 0;
  int32_t words_per_row_ = 0;
  std::vector<uint64_t> bits_;
  bool any_ = false;
  mutable std::vector<size_t> open_, next_;  // scratch of CollectRects, kept so a tick allocates nothing
};

}  // namespace norvello
