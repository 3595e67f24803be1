// Which tiles of a picture have changed since some moment, as a grid of 32 x 32 tiles: rectangles go in,
// row runs of changed tiles come out. Overlapping changes of several frames cost nothing more, and a
// frame full of small changes never grows into one large rectangle.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/image.h"

namespace norvello::wayland {

class TileMask {
 public:
  static constexpr int32_t kTile = 32;

  // A clear mask for a picture of width x height.
  void Reset(int32_t width, int32_t height);
  // Marks every tile that `r` touches (clipped to the picture).
  void Mark(const Rect& r);
  void MarkAll() { Mark({0, 0, width_, height_}); }
  bool Empty() const { return !any_; }
  void Clear();

  // Calls f(Rect) for each run of marked tiles along a row of tiles, clipped to the picture, top to
  // bottom and left to right.
  template <class F>
  void ForEachRun(F f) const {
    if (!any_) return;
    for (int32_t row = 0; row < rows_; ++row) {
      const uint8_t* tiles = &tiles_[static_cast<size_t>(row) * cols_];
      for (int32_t col = 0; col < cols_;) {
        if (!tiles[col]) {
          ++col;
          continue;
        }
        const int32_t first = col;
        while (col < cols_ && tiles[col]) ++col;
        f(Rect{first * kTile, row * kTile, std::min(col * kTile, width_), std::min((row + 1) * kTile, height_)});
      }
    }
  }

 private:
  int32_t width_ = 0, height_ = 0, cols_ = 0, rows_ = 0;
  std::vector<uint8_t> tiles_;
  bool any_ = false;
};

}  // namespace norvello::wayland
