// Lean frames: which parts of the screen a frame may have changed, kept as 16 x 16 tiles. Copying and
// presenting only those tiles gives the same pictures as copying the whole screen twice a tick, at a
// cost that grows with what moves rather than with the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "common/image.h"

namespace norvello {

class TileMask {
 public:
  static constexpr int32_t kTile = 16;

  // Covers `area`; every tile unmarked.
  void Reset(const Rect& area);
  const Rect& Area() const { return area_; }

  // Marks every tile that `r` touches; the parts of `r` outside the area are ignored.
  void Mark(const Rect& r);
  void MarkAll() { Mark(area_); }
  void Merge(const TileMask& other);  // both must cover the same area
  void Clear();

  // The marked tiles as rectangles, clipped to the area: runs along a row of tiles, joined with the
  // runs of the rows below that have the same span, so a moving sprite costs one or two rectangles.
  void CollectRects(std::vector<Rect>& out) const;

 private:
  Rect area_;
  int32_t cols_ = 0;
  int32_t rows_ = 0;
  int32_t words_per_row_ = 0;
  std::vector<uint64_t> bits_;
  mutable std::vector<size_t> open_, next_;  // scratch of CollectRects, kept so a tick allocates nothing
};

// Where the layers of a frame may differ, so that a drawing tick copies only those parts.
struct DirtyTiles {
  bool FullRedraw = false;    // copy the whole screen twice a tick, the reference composition
  // Where the back buffer may hold something that the next frame does not draw again; the next tick
  // copies the background there. An explosion frame is the one thing drawn again unchanged (each shows
  // for ten ticks), and ORed over itself it changes nothing, so it stays in the back buffer between its
  // ticks instead of being restored and ORed in again: the same frame at a fraction of the copying.
  TileMask Restore;
  TileMask Show;              // where the visible image may differ from the back buffer
  std::vector<Rect> Shown;     // what the last drawing tick copied onto the visible image
  std::vector<Rect> Restored;  // what this tick copied from the background; kept so a tick allocates nothing

  // Something was drawn into the back buffer.
  void Drew(const Rect& r) {
    if (FullRedraw) return;
    Restore.Mark(r);
    Show.Mark(r);
  }
  // An explosion frame was ORed into the back buffer: `first` on the first of its ticks, `last` on the
  // last one, after which another frame or nothing is drawn there.
  void DrewRepeated(const Rect& r, bool first, bool last) {
    if (FullRedraw) return;
    if (last) Restore.Mark(r);
    if (first) Show.Mark(r);
  }
  // Something was stamped into the background.
  void Stamped(const Rect& r) {
    if (!FullRedraw) Restore.Mark(r);
  }
};

}  // namespace norvello
