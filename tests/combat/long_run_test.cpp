// Whole shows on the real generator: the world's invariants after every tick of a long run, and
// replays from the same seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "combat/world.h"
#include "common/random.h"

#ifndef COMBAT_LONG_RUN_TICKS
#define COMBAT_LONG_RUN_TICKS 200000
#endif

namespace norvello {
namespace {

void NoFrameFiles(SpriteImages&) {}

bool Contains(const std::vector<const void*>& v, const void* p) {
  return std::find(v.begin(), v.end(), p) != v.end();
}

struct Stats {
  int64_t explosions = 0;
  int64_t shots = 0;
  int max_level = 0;
};

// Empty when the world is sound; else what is wrong.
std::string CheckInvariants(const World& w, size_t ships, std::vector<const void*>& spent, Stats& stats) {
  if (w.Ships.size() != ships) return "ship count " + std::to_string(w.Ships.size());
  std::vector<const void*> list;
  for (const auto& s : w.Ships) list.push_back(s.get());
  for (const auto& s : w.Ships) {
    if (s->Target != nullptr && !Contains(list, s->Target))
      return "ship " + std::to_string(s->Id) + ": stray Target";
    if (s->Level > 3) return "ship " + std::to_string(s->Id) + ": Level " + std::to_string(s->Level);
    if (s->Clock < -251 || s->Clock >= 20000)
      return "ship " + std::to_string(s->Id) + ": Clock " + std::to_string(s->Clock);
    if (s->Wrecked && s->Clock > -1)
      return "ship " + std::to_string(s->Id) + ": wrecked with Clock " + std::to_string(s->Clock);
    stats.max_level = std::max<int>(stats.max_level, s->Level);
  }
  std::vector<const void*> now_spent;
  for (const auto& f : w.Fires) {
    if (f->Owner != nullptr && !Contains(list, f->Owner)) return "stray shot Owner";
    if (f->Life < 0 || f->Life > 39) return "shot Life " + std::to_string(f->Life);
    // A shot spent at the end of the last tick must be gone; an object at the same address is a new shot.
    if (f->Life == 0) {
      if (Contains(spent, f.get())) return "a spent shot survived a tick";
      now_spent.push_back(f.get());
    }
    if (f->Life == 39) ++stats.shots;
  }
  for (const auto& e : w.Explosions) stats.explosions += e->Timer == 100;
  spent = std::move(now_spent);
  return {};
}

TEST(LongRun, InvariantsHoldAfterEveryTick) {
  PcgRandom rng(20261215);
  World w(1920, 1080, 20, 4, rng);
  Canvas canvas;  // no layers: composition costs nothing
  std::vector<const void*> spent;
  Stats stats;
  FrameTick(w, canvas, NoFrameFiles);
  ASSERT_EQ(w.Ships.size(), 20u);
  for (int tick = 2; tick <= COMBAT_LONG_RUN_TICKS; ++tick) {
    FrameTick(w, canvas, NoFrameFiles);
    const std::string problem = CheckInvariants(w, 20, spent, stats);
    ASSERT_EQ(problem, "") << "after tick " << tick;
  }
  EXPECT_EQ(w.FrameNo, COMBAT_LONG_RUN_TICKS);
  // The run was a real fight, not a quiet screen that keeps every invariant trivially.
  RecordProperty("explosions", std::to_string(stats.explosions));
  RecordProperty("shots", std::to_string(stats.shots));
  EXPECT_GT(stats.explosions, COMBAT_LONG_RUN_TICKS / 2000);
  EXPECT_GT(stats.shots, COMBAT_LONG_RUN_TICKS / 100);
  EXPECT_EQ(stats.max_level, 3);
}

// FNV-1a over every field of every object, references as the Id they name.
class Hasher {
 public:
  template <class T>
  void Add(const T& v) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    for (unsigned char b : bytes) h_ = (h_ ^ b) * 1099511628211ull;
  }
  uint64_t Value() const { return h_; }

 private:
  uint64_t h_ = 14695981039346656037ull;
};

uint64_t StateHash(const World& w) {
  Hasher h;
  h.Add(w.FrameNo);
  h.Add(w.LastShipId);
  h.Add(w.Ships.size());
  for (const auto& s : w.Ships) {
    h.Add(s->X), h.Add(s->Y), h.Add(s->TargetX), h.Add(s->TargetY), h.Add(s->Heading), h.Add(s->Course);
    h.Add(s->Speed), h.Add(s->Clock), h.Add(s->Level), h.Add(s->Kills), h.Add(s->Shield), h.Add(s->Evading);
    h.Add(s->AvgSpeed), h.Add(s->Id), h.Add(s->Wrecked), h.Add(s->Target ? s->Target->Id : 0u);
  }
  h.Add(w.Fires.size());
  for (const auto& f : w.Fires) {
    h.Add(f->X), h.Add(f->Y), h.Add(f->Angle), h.Add(f->Life), h.Add(f->Color);
    h.Add(f->Owner ? f->Owner->Id : 0u);
  }
  h.Add(w.Explosions.size());
  for (const auto& e : w.Explosions) h.Add(e->X), h.Add(e->Y), h.Add(e->Timer);
  return h.Value();
}

// The world of one seed after 20,000 ticks, pinned: a change of behaviour, however repeatable, changes
// the hash. When a change of the show is meant, record the new value and say why. The Windows build
// (mingw-w64) has a value of its own: its atan, sin and cos are the x87 instructions, which round some
// results differently from glibc's, and the hash takes every double of the state to its last bit.
TEST(Determinism, TheStateOfAFixedSeedIsPinned) {
#ifdef __MINGW32__
  constexpr uint64_t kPinned = 0xa93815ccd1631a2bu;
#else
  constexpr uint64_t kPinned = 0xff9538353f66fabfu;
#endif
  PcgRandom r1(7), r2(8);
  World a(1920, 1080, 20, 4, r1), c(1920, 1080, 20, 4, r2);
  Canvas canvas_a, canvas_c;
  for (int tick = 1; tick <= 20000; ++tick) {
    FrameTick(a, canvas_a, NoFrameFiles);
    FrameTick(c, canvas_c, NoFrameFiles);
  }
  EXPECT_EQ(StateHash(a), kPinned);
  EXPECT_NE(StateHash(a), StateHash(c));  // the seed matters
}

// Small layers, a patterned sheet and strips: the pictures of two runs agree pixel for pixel.
void Dress(const World& w, Canvas& c) {
  c.Background = Image(w.W, w.H, 0x203040);
  c.Visible = Image(w.W, w.H);
  c.Sprites.ShipSheet = Image(320, 528, kBlack);
  for (int32_t y = 0; y < 512; ++y)
    for (int32_t x = 0; x < 320; ++x)
      if ((x % 32 - 16) * (x % 32 - 16) + (y % 32 - 16) * (y % 32 - 16) < 150 + (y % 32) * 3)
        c.Sprites.ShipSheet.SetPixel(x, y,
                                     0x101010u * static_cast<Color>(1 + y / 128) + static_cast<Color>(x % 7));
}

void LoadPatternFrames(SpriteImages& sprites) {
  sprites.ExplosionStrip = Image(sprites.ExpFrameCount * 64, 64, kBlack);
  for (int32_t f = 0; f < 10; ++f)
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 64; ++x)
        if ((x - 32) * (x - 32) + (y - 32) * (y - 32) < f * 90)
          sprites.ExplosionStrip.SetPixel(64 * f + x, y, 0x0040C0u + f);
  sprites.CraterStrip = Image(192, 48, kBlack);
  for (int32_t k = 0; k < 4; ++k)
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 48; ++x)
        if ((x - 24) * (x - 24) + (y - 24) * (y - 24) < 100 + 60 * k)
          sprites.CraterStrip.SetPixel(48 * k + x, y, 0x080808);
}

// The pictures of one seed after 3,000 ticks, craters included, pinned the same way.
TEST(Determinism, ThePicturesOfAFixedSeedArePinned) {
  PcgRandom rng(99);
  World w(320, 240, 6, 4, rng);
  Canvas canvas;
  Dress(w, canvas);
  const Image snapshot = canvas.Background;
  for (int tick = 1; tick <= 3000; ++tick) FrameTick(w, canvas, LoadPatternFrames);
  EXPECT_FALSE(canvas.Background == snapshot) << "no crater in 3000 ticks";
  Hasher h;
  for (const Image* image : {&canvas.Background, &canvas.Visible})
    for (int32_t y = 0; y < image->Height(); ++y)
      for (int32_t x = 0; x < image->Width(); ++x) h.Add(image->GetPixel(x, y));
  EXPECT_EQ(StateHash(w), 0xb1ef463949d0cbe5u);
  EXPECT_EQ(h.Value(), 0x4d5681b7e8efdecc);
}

}  // namespace
}  // namespace norvello
