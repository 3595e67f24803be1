#include <algorithm>
#include <memory>
#include <vector>

#include "combat/world.h"

namespace norvello {

namespace {

constexpr int32_t kFrameSize = 64;
constexpr int32_t kCraterSize = 48;

// The crater burns into the background for good; it shows from the next frame on.
void StampCrater(Canvas& c, const Explosion& e, int32_t k) {
  OrRectScaled(c.Background, e.X + 8, e.Y + 8, c.Sprites.CraterStrip,
               Rect{kCraterSize * k, 0, kCraterSize * k + kCraterSize, kCraterSize}, c.Scale);
  c.Dirty.Stamped(ScaleRect({e.X + 8, e.Y + 8, e.X + 8 + kCraterSize, e.Y + 8 + kCraterSize}, c.Scale));
}

// Whether the visible image needs frame `e` ORed in over its whole rectangle: on the first tick of a
// frame, and whenever the visible image does not keep frames between ticks. Otherwise it holds this frame
// from the last tick, except where it was restored.
bool WholeFrame(const World& w, const Canvas& c, const Explosion& e) {
  return e.Timer % 10 == 9 || !w.Busy || c.Dirty.FullRedraw;
}

Rect FrameFrom(int32_t frame) {
  return {frame * kFrameSize, 0, frame * kFrameSize + kFrameSize, kFrameSize};
}

Rect FrameScreen(const Canvas& c, const Explosion& e) {
  return ScaleRect({e.X, e.Y, e.X + kFrameSize, e.Y + kFrameSize}, c.Scale);
}

// A frame shows while Timer / 10 stays the same, the timer falling by one a tick: from Timer % 10 == 9
// down to Timer % 10 == 0.
void NoteFrameDrawn(Canvas& c, const Explosion& e) {
  c.Dirty.DrewRepeated(FrameScreen(c, e), e.Timer % 10 == 9, e.Timer % 10 == 0);
}

int32_t FrameOf(const Explosion& e) {
  return 10 - e.Timer / 10;
}

void DrawExplosionFrame(const World& w, Canvas& c, const Explosion& e) {
  const Rect from = FrameFrom(FrameOf(e));
  const Rect screen = FrameScreen(c, e);
  if (WholeFrame(w, c, e)) {
    OrRectScaled(c.Visible, e.X, e.Y, c.Sprites.ExplosionStrip, from, c.Scale);
  } else {
    c.Dirty.RestoredTiles.ForEachRunWithin(screen, [&](const Rect& r) {
      OrRectScaled(c.Visible, e.X, e.Y, c.Sprites.ExplosionStrip, from, c.Scale, r);
    });
  }
  NoteFrameDrawn(c, e);
}

// At a scale, each frame blown up on its own costs Scale^2 times its area, and crowded explosions
// overlap, so that the cost would grow with their number rather than with the screen. ORing is
// associative, commutative and idempotent: the frames are ORed together in world pixels first, and the
// result is blown up once onto every tile that some frame needs. Where a tile also holds a kept frame
// that it does not need again, ORing that frame over itself changes nothing.
void DrawExplosionsCombined(const World& w, Canvas& c) {
  const int32_t s = c.Scale;
  const int32_t cols = (c.Visible.Width() + s - 1) / s, rows = (c.Visible.Height() + s - 1) / s;
  if (c.ExplosionLayer.Width() != cols || c.ExplosionLayer.Height() != rows)
    c.ExplosionLayer = Image(cols, rows, kBlack);
  Image& layer = c.ExplosionLayer;
  ShowTiles& tiles = c.ExplosionTiles;
  if (!(tiles.Area() == c.Visible.Bounds())) tiles.Reset(c.Visible.Bounds());
  tiles.Clear();
  // The world rectangles written into the layer, to be made black again.
  std::vector<Rect>& written = c.ExplosionWritten;
  written.clear();
  for (const auto& e : w.Explosions) {
    if (e->Timer <= 9) continue;
    const Rect world{e->X, e->Y, e->X + kFrameSize, e->Y + kFrameSize};
    const Rect screen = ScaleRect(world, s);
    // The screen part that needs this frame: all of it, or where it was restored. Only the world pixels
    // under that part go into the layer; elsewhere in a tile of another frame it is kept already.
    Rect need;
    if (WholeFrame(w, c, *e)) {
      need = screen;
    } else {
      c.Dirty.RestoredTiles.ForEachRunWithin(screen, [&need](const Rect& part) { need = Union(need, part); });
    }
    need = Intersect(need, c.Visible.Bounds());
    if (need.Empty()) continue;
    tiles.Mark(need);
    const Rect part =
        Intersect({need.Left / s, need.Top / s, (need.Right + s - 1) / s, (need.Bottom + s - 1) / s}, world);
    const int32_t left = FrameOf(*e) * kFrameSize + part.Left - e->X;
    layer.OrRect(part.Left, part.Top, c.Sprites.ExplosionStrip,
                 {left, part.Top - e->Y, left + part.Width(), part.Bottom - e->Y});
    written.push_back(Intersect(part, layer.Bounds()));
  }
  if (!written.empty()) {
    std::vector<Rect>& rects = c.ExplosionRects;
    tiles.CollectRects(rects);
    for (const Rect& r : rects) {
      const Rect from{r.Left / s, r.Top / s, (r.Right + s - 1) / s, (r.Bottom + s - 1) / s};
      OrRectScaled(c.Visible, from.Left, from.Top, layer, from, s, r);
    }
    for (const Rect& r : written)
      for (int32_t y = r.Top; y < r.Bottom; ++y) std::fill(layer.Row(y) + r.Left, layer.Row(y) + r.Right, 0u);
  }
  for (const auto& e : w.Explosions)
    if (e->Timer > 9) NoteFrameDrawn(c, *e);
}

}  // namespace

void AddExplosion(World& w, int32_t cx, int32_t cy) {
  auto e = std::make_unique<Explosion>();
  e->Timer = 100;
  e->X = cx - 32;
  e->Y = cy - 32;
  w.Explosions.push_back(std::move(e));
}

void AgeExplosions(World& w, Canvas& c) {
  for (size_t i = w.Explosions.size(); i-- > 0;) {
    Explosion& e = *w.Explosions[i];
    if (e.Timer <= 0) {
      w.Explosions.erase(w.Explosions.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    e.Timer = e.Timer - 1;
    if (e.Timer == 75) StampCrater(c, e, w.Random(4));
  }
}

void DrawExplosions(const World& w, Canvas& c) {
  if (c.Scale > 1) {
    DrawExplosionsCombined(w, c);
    return;
  }
  for (const auto& e : w.Explosions) {
    if (e->Timer <= 9) continue;
    DrawExplosionFrame(w, c, *e);
  }
}

}  // namespace norvello
