// The pictures of a show: the two layers the world is drawn into, the scale, the changed tiles, the
// sprite images and the drawing's scratch. The world itself (combat/world.h) holds none of them, so a
// fight can run with no pictures at all.
#pragma once

#include <cstdint>
#include <vector>

#include "combat/dirty_tiles.h"
#include "combat/scaled_drawing.h"
#include "common/image.h"

namespace norvello {

// The frames of an explosion's animation: the strip is this many 64 x 64 frames wide, whatever the ships.
inline constexpr int32_t kExplosionFrames = 50;

// The ship sheet and the effect strips, in world pixels.
struct SpriteImages {
  Image ShipSheet;       // the ship sheet, 320 x 528
  Image ExplosionStrip;  // explosion frames, 64 x 64 side by side
  Image CraterStrip;     // craters, 48 x 48 side by side
  Image FileScratch;     // scratch image for loading a frame file
  int32_t ExpFrameCount = kExplosionFrames;  // width of the explosion strip in frames
};

struct Canvas {
  // Layers in screen pixels. The background holds the screen's size, and the visible image the same once
  // a show has started (TakeScreen). Between W*Scale x H*Scale and Scale - 1 more each way, since the
  // snapshot keeps its full size and sharpness.
  Image Background;  // the desktop snapshot with the craters stamped into it
  // Where each frame is composed, and what the window presents, often from its own memory. A window
  // reads it only when told to present, between ticks, so a frame composed in place is never shown half
  // drawn; a second layer to compose in would cost a copy of every changed pixel, twice per tick.
  Image Visible;
  // Screen pixels per world pixel, each way (1 .. kMaxScale). Only the drawing knows it: the world's
  // arithmetic runs in world pixels, and everything drawn is blown up to blocks of Scale x Scale.
  int32_t Scale = 1;

  // What a drawing tick copies between the layers: the whole ScreenRect, or only what changed.
  DirtyTiles Dirty;

  SpriteImages Sprites;

  // Scratch of DrawExplosions at a scale above 1, kept so a tick allocates nothing: the tick's explosion
  // frames ORed together in world pixels, the tiles where that goes into the visible image, and rectangles.
  Image ExplosionLayer;
  ShowTiles ExplosionTiles;
  std::vector<Rect> ExplosionRects;
  std::vector<Rect> ExplosionWritten;

  // The layers' rectangle, of every full-frame copy; right and bottom exclusive.
  Rect ScreenRect() const { return Background.Bounds(); }
  // The world's size in world pixels: the screen divided by the scale, rounded down.
  int32_t WorldWidth() const { return Background.Width() / Scale; }
  int32_t WorldHeight() const { return Background.Height() / Scale; }

  // The screen of a show: `snapshot` becomes both layers and `scale` (1 .. kMaxScale) the scale. A
  // visible image bound to memory the window presents from is written in place, and must have the
  // snapshot's size: a mismatch, like a scale out of range, is refused with CheckError before any layer
  // changes.
  void TakeScreen(Image snapshot, int32_t scale);
};

}  // namespace norvello
