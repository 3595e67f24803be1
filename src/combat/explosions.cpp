#include <algorithm>
#include <memory>
#include <vector>

#include "combat/world.h"

namespace norvello {

namespace {

constexpr int32_t kFrameSize = 64;
constexpr int32_t kCraterSize = 48;

// The crater burns into the background for good; it shows from the next frame on.
void StampCrater(World& w, const Explosion& e, int32_t k) {
  OrRectScaled(w.Background, e.X + 8, e.Y + 8, w.CraterStrip,
               Rect{kCraterSize * k, 0, kCraterSize * k + kCraterSize, kCraterSize}, w.Scale);
  w.Dirty.Stamped(ScaleRect({e.X + 8, e.Y + 8, e.X + 8 + kCraterSize, e.Y + 8 + kCraterSize}, w.Scale));
}

// Whether the back buffer needs frame `e` ORed in over its whole rectangle: on the first tick of a frame,
// and whenever the back buffer does not keep frames between ticks. Otherwise it holds this frame from
// the last tick, except where it was restored.
bool WholeFrame(const World& w, const Explosion& e) {
  return e.Timer % 10 == 9 || !w.Busy || w.Dirty.FullRedraw;
}

Rect FrameFrom(int32_t frame) {
  return {frame * kFrameSize, 0, frame * kFrameSize + kFrameSize, kFrameSize};
}

Rect FrameScreen(const World& w, const Explosion& e) {
  return ScaleRect({e.X, e.Y, e.X + kFrameSize, e.Y + kFrameSize}, w.Scale);
}

// A frame shows while Timer / 10 stays the same, the timer falling by one a tick: from Timer % 10 == 9
// down to Timer % 10 == 0.
void NoteFrameDrawn(World& w, const Explosion& e) {
  w.Dirty.DrewRepeated(FrameScreen(w, e), e.Timer % 10 == 9, e.Timer % 10 == 0);
}

int32_t FrameOf(const Explosion& e) {
  return 10 - e.Timer / 10;
}

void DrawExplosionFrame(World& w, const Explosion& e) {
  const Rect from = FrameFrom(FrameOf(e));
  const Rect screen = FrameScreen(w, e);
  if (WholeFrame(w, e)) {
    OrRectScaled(w.BackBuffer, e.X, e.Y, w.ExplosionStrip, from, w.Scale);
  } else {
    for (const Rect& r : w.Dirty.Restored)
      if (!Intersect(r, screen).Empty())
        OrRectScaled(w.BackBuffer, e.X, e.Y, w.ExplosionStrip, from, w.Scale, r);
  }
  NoteFrameDrawn(w, e);
}

// At a scale, each frame blown up on its own costs Scale^2 times its area, and crowded explosions
// overlap, so that the cost would grow with their number rather than with the screen. ORing is
// associative, commutative and idempotent: the frames are ORed together in world pixels first, and the
// result is blown up once onto every tile that some frame needs. Where a tile also holds a kept frame
// that it does not need again, ORing that frame over itself changes nothing.
void DrawExplosionsCombined(World& w) {
  const int32_t s = w.Scale;
  const int32_t cols = (w.BackBuffer.Width() + s - 1) / s, rows = (w.BackBuffer.Height() + s - 1) / s;
  if (w.ExplosionLayer.Width() != cols || w.ExplosionLayer.Height() != rows)
    w.ExplosionLayer = Image(cols, rows, kBlack);
  Image& layer = w.ExplosionLayer;
  TileMask& tiles = w.ExplosionTiles;
  if (!(tiles.Area() == w.BackBuffer.Bounds())) tiles.Reset(w.BackBuffer.Bounds());
  tiles.Clear();
  // The world rectangles written into the layer, to be made black again.
  std::vector<Rect>& written = w.ExplosionWritten;
  written.clear();
  for (const auto& e : w.Explosions) {
    if (e->Timer <= 9) continue;
    const Rect world{e->X, e->Y, e->X + kFrameSize, e->Y + kFrameSize};
    const Rect screen = ScaleRect(world, s);
    // The screen part that needs this frame: all of it, or where it was restored. Only the world pixels
    // under that part go into the layer; elsewhere in a tile of another frame it is kept already.
    Rect need;
    if (WholeFrame(w, *e)) {
      need = screen;
    } else {
      for (const Rect& r : w.Dirty.Restored) {
        const Rect part = Intersect(r, screen);
        if (part.Empty()) continue;
        need = need.Empty() ? part : Union(need, part);
      }
    }
    need = Intersect(need, w.BackBuffer.Bounds());
    if (need.Empty()) continue;
    tiles.Mark(need);
    const Rect part =
        Intersect({need.Left / s, need.Top / s, (need.Right + s - 1) / s, (need.Bottom + s - 1) / s}, world);
    const int32_t left = FrameOf(*e) * kFrameSize + part.Left - e->X;
    layer.OrRect(part.Left, part.Top, w.ExplosionStrip,
                 {left, part.Top - e->Y, left + part.Width(), part.Bottom - e->Y});
    written.push_back(Intersect(part, layer.Bounds()));
  }
  if (!written.empty()) {
    std::vector<Rect>& rects = w.ExplosionRects;
    tiles.CollectRects(rects);
    for (const Rect& r : rects) {
      const Rect from{r.Left / s, r.Top / s, (r.Right + s - 1) / s, (r.Bottom + s - 1) / s};
      OrRectScaled(w.BackBuffer, from.Left, from.Top, layer, from, s, r);
    }
    for (const Rect& r : written)
      for (int32_t y = r.Top; y < r.Bottom; ++y) std::fill(layer.Row(y) + r.Left, layer.Row(y) + r.Right, 0u);
  }
  for (const auto& e : w.Explosions)
    if (e->Timer > 9) NoteFrameDrawn(w, *e);
}

}  // namespace

void AddExplosion(World& w, int32_t cx, int32_t cy) {
  auto e = std::make_unique<Explosion>();
  e->Timer = 100;
  e->X = cx - 32;
  e->Y = cy - 32;
  w.Explosions.push_back(std::move(e));
}

void AgeExplosions(World& w) {
  for (size_t i = w.Explosions.size(); i-- > 0;) {
    Explosion& e = *w.Explosions[i];
    if (e.Timer <= 0) {
      w.Explosions.erase(w.Explosions.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    e.Timer = e.Timer - 1;
    if (e.Timer == 75) StampCrater(w, e, w.Random(4));
  }
}

void DrawExplosions(World& w) {
  if (w.Scale > 1) {
    DrawExplosionsCombined(w);
    return;
  }
  for (const auto& e : w.Explosions) {
    if (e->Timer <= 9) continue;
    DrawExplosionFrame(w, *e);
  }
}

}  // namespace norvello
