// Lean frames: which parts of the screen a frame may have changed, kept as 16 x 16 tiles. Restoring and
// presenting only those tiles gives the same pictures as copying and presenting the whole screen every
// tick, at a cost that grows with what moves rather than with the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "common/image.h"
#include "common/tile_mask.h"

namespace norvello {

// The composition's tiles: small enough that a moving sprite drags little around it.
using ShowTiles = TileMask<16>;

// Where a frame may change the visible image, so that a drawing tick copies and presents only those parts.
struct DirtyTiles {
  // Copy the whole background and present the whole screen every tick: the reference composition.
  bool FullRedraw = false;
  // Where the visible image may hold something that the next frame does not draw again; the next tick
  // copies the background there. An explosion frame is the one thing drawn again unchanged (each shows
  // for ten ticks), and ORed over itself it changes nothing, so it stays in the visible image between its
  // ticks instead of being restored and ORed in again: the same frame at a fraction of the copying.
  ShowTiles Restore;
  ShowTiles Show;              // where the visible image may have changed since it was last presented
  std::vector<Rect> Shown;     // what the last drawing tick changed, for the window to present
  std::vector<Rect> Restored;  // what this tick copied from the background; kept so a tick allocates nothing
  ShowTiles RestoredTiles;     // the same as tiles, to ask what of one place was copied

  // Something was drawn into the visible image.
  void Drew(const Rect& r) {
    if (FullRedraw) return;
    Restore.Mark(r);
    Show.Mark(r);
  }
  // An explosion frame was ORed into the visible image: `first` on the first of its ticks, `last` on the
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
