// Lean frames: which parts of the screen a frame may have changed, kept as 16 x 16 tiles. Copying and
// presenting only those tiles gives the same pictures as copying the whole screen twice a tick, at a
// cost that grows with what moves rather than with the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "common/image.h"
#include "common/tile_mask.h"

namespace norvello {

// The composition's tiles: small enough that a moving sprite drags little around it.
using ShowTiles = TileMask<16>;

// Where the layers of a frame may differ, so that a drawing tick copies only those parts.
struct DirtyTiles {
  bool FullRedraw = false;    // copy the whole screen twice a tick, the reference composition
  // Where the back buffer may hold something that the next frame does not draw again; the next tick
  // copies the background there. An explosion frame is the one thing drawn again unchanged (each shows
  // for ten ticks), and ORed over itself it changes nothing, so it stays in the back buffer between its
  // ticks instead of being restored and ORed in again: the same frame at a fraction of the copying.
  ShowTiles Restore;
  ShowTiles Show;              // where the visible image may differ from the back buffer
  std::vector<Rect> Shown;     // what the last drawing tick copied onto the visible image
  std::vector<Rect> Restored;  // what this tick copied from the background; kept so a tick allocates nothing
  ShowTiles RestoredTiles;     // the same as tiles, to ask what of one place was copied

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
