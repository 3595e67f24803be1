/*
 * Keeps one byte per tile, row by row, and a flag that lets Clear skip an unmarked mask.
 */
#include "platform/wayland/tile_mask.h"

#include <algorithm>

namespace norvello::wayland {

void TileMask::Reset(int32_t width, int32_t height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  // Rounded up: a width of 100 gives 4 columns.
  cols_ = (width_ + kTile - 1) / kTile;
  rows_ = (height_ + kTile - 1) / kTile;
  tiles_.assign(static_cast<size_t>(cols_) * rows_, 0);
  any_ = false;
}

void TileMask::Mark(const Rect& r) {
  const Rect c = Intersect(r, {0, 0, width_, height_});
  if (c.Empty()) return;
  // Right and Bottom are exclusive: x from 30 to 64 marks columns 0 and 1, not 2.
  for (int32_t row = c.Top / kTile; row <= (c.Bottom - 1) / kTile; ++row)
    std::fill_n(&tiles_[static_cast<size_t>(row) * cols_ + c.Left / kTile], (c.Right - 1) / kTile - c.Left / kTile + 1,
                uint8_t{1});
  any_ = true;
}

void TileMask::Clear() {
  if (!any_) return;
  std::fill(tiles_.begin(), tiles_.end(), uint8_t{0});
  any_ = false;
}

}  // namespace norvello::wayland
