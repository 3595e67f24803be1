#include "combat/world.h"

namespace norvello {

namespace {

constexpr int32_t kLastFrameNo = 16777215;  // 2^24 - 1

// Clears Busy however the tick ends, so that an error in one tick does not stop every later one.
class BusyGuard {
 public:
  explicit BusyGuard(bool& busy) : busy_(busy) { busy_ = true; }
  ~BusyGuard() { busy_ = false; }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  bool& busy_;
};

void CopyFullFrame(Image& to, const Image& from, const Rect& screen) {
  to.CopyRect(screen.Left, screen.Top, from, screen);
}

// The frame starts as the background, composed straight into the visible image: the window reads that
// only when it presents, between ticks. A lean frame restores only where the last frames drew or a crater
// was stamped; everywhere else the visible image equals the background already, or the background with
// explosion frames that this frame ORs in again unchanged.
void StartFrame(Canvas& c) {
  DirtyTiles& d = c.Dirty;
  const Rect screen = c.ScreenRect();
  if (d.FullRedraw) {
    CopyFullFrame(c.Visible, c.Background, screen);
    return;
  }
  if (!(d.Restore.Area() == screen)) {
    // A new screen: nothing is known of the visible image yet.
    d.Restore.Reset(screen);
    d.Show.Reset(screen);
    d.Restore.MarkAll();
  }
  d.Restore.CollectRects(d.Restored);
  for (const Rect& r : d.Restored) c.Visible.CopyRect(r.Left, r.Top, c.Background, r);
  d.Show.Merge(d.Restore);
  d.RestoredTiles = d.Restore;
  d.Restore.Clear();
}

// The finished frame: Shown tells the window what to present.
void ShowFrame(Canvas& c) {
  DirtyTiles& d = c.Dirty;
  if (d.FullRedraw) {
    d.Shown.assign(1, c.ScreenRect());
    return;
  }
  d.Show.CollectRects(d.Shown);
  d.Show.Clear();
}

void SetUpTick(World& w, Canvas& c, const std::function<void(SpriteImages&)>& load_frame_files) {
  for (int32_t i = 0; i < w.ShipsNumber; ++i) AddShip(w, -1 - w.Random(250));
  if (load_frame_files) load_frame_files(c.Sprites);
}

void ShipTurns(World& w, Canvas& c) {
  // Taken once: a replacement goes to the end and has its first turn in the next tick.
  const auto n = static_cast<int32_t>(w.Ships.size());
  for (int32_t i = n - 1; i >= 0; --i) {
    Ship& s = *w.Ships[static_cast<size_t>(i)];
    if (s.Wrecked) {
      ReplaceShip(w, i);
      continue;
    }
    if (s.Clock == -1)
      RespawnShip(w, s);
    else if (s.Clock >= 0)
      MoveShip(w, static_cast<uint16_t>(i));
    AdvanceClock(w, s);
    if (s.Clock >= 0) DrawShip(w, c, s);
  }
}

void DrawingTick(World& w, Canvas& c) {
  StartFrame(c);
  try {
    AgeExplosions(w, c);
    DrawExplosions(w, c);
    ShipTurns(w, c);
    MoveFires(w);
    DrawFires(w, c);
  } catch (...) {
    // The visible image holds part of a frame, which the window must never show (it may repaint from it
    // before the next tick): the bare background is a whole picture, and the next frame starts from it
    // and is presented in full.
    CopyFullFrame(c.Visible, c.Background, c.ScreenRect());
    c.Dirty.Restore.MarkAll();
    throw;
  }
  ShowFrame(c);
}

}  // namespace

void FrameTick(World& w, Canvas& c, const std::function<void(SpriteImages&)>& load_frame_files) {
  if (w.Busy) return;
  BusyGuard guard(w.Busy);
  if (w.FrameNo == 0)
    SetUpTick(w, c, load_frame_files);
  else
    DrawingTick(w, c);
  w.FrameNo = w.FrameNo + 1;
  if (w.FrameNo > kLastFrameNo) w.FrameNo = 1;
}

}  // namespace norvello
