#include <memory>

#include "combat/world.h"

namespace norvello {

namespace {

constexpr int32_t kFrameSize = 64;
constexpr int32_t kCraterSize = 48;

// The crater burns into the background for good; it shows from the next frame on.
void StampCrater(World& w, const Explosion& e, int32_t k) {
  OrRectScaled(w.Background, e.X + 8, e.Y + 8, w.CraterStrip,
               Rect{kCraterSize * k, 0, kCraterSize * k + kCraterSize, kCraterSize}, w.Scale);
  w.Damage.Stamped(ScaleRect({e.X + 8, e.Y + 8, e.X + 8 + kCraterSize, e.Y + 8 + kCraterSize}, w.Scale));
}

void DrawExplosionFrame(World& w, const Explosion& e, int32_t frame) {
  const Rect from{frame * kFrameSize, 0, frame * kFrameSize + kFrameSize, kFrameSize};
  const Rect screen = ScaleRect({e.X, e.Y, e.X + kFrameSize, e.Y + kFrameSize}, w.Scale);
  // A frame shows while Timer / 10 stays the same, the timer falling by one a tick: from Timer % 10 == 9
  // down to Timer % 10 == 0.
  const bool first = e.Timer % 10 == 9, last = e.Timer % 10 == 0;
  if (first || !w.Busy || w.Damage.FullRedraw) {
    OrRectScaled(w.BackBuffer, e.X, e.Y, w.ExplosionStrip, from, w.Scale);
  } else {
    // In a lean tick the back buffer holds this frame from the last tick, but where it was restored.
    for (const Rect& r : w.Damage.Restored)
      if (!Intersect(r, screen).Empty()) OrRectScaled(w.BackBuffer, e.X, e.Y, w.ExplosionStrip, from, w.Scale, r);
  }
  w.Damage.DrewRepeated(screen, first, last);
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
  for (const auto& e : w.Explosions) {
    if (e->Timer <= 9) continue;
    DrawExplosionFrame(w, *e, 10 - e->Timer / 10);
  }
}

}  // namespace norvello
