// What one frame tick costs, composition included: the lean frame against the full-frame composition,
// and how each grows with the ships, with the screen and with the scale; and what drawing a sprite at a
// scale costs, blown up as it is drawn or from a sheet blown up beforehand.
//
//   build/bench/tick_bench --benchmark_min_time=0.5
//
// Each case plays 2,000 ticks first (lean, which shows the same frames), so the world is in full fight
// with explosions and craters, then measures ticks in its own mode.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "korvane/desktop_picture.h"
#include "show/show.h"

namespace norvello {
namespace {

constexpr int kWarmUpTicks = 2000;

std::unique_ptr<Show> WarmShow(int32_t w, int32_t h, int32_t ships, bool full, int32_t scale = 1) {
  ShowSettings s;
  s.ships = ships;
  s.frames_fallback_dir = KORVANE_DIR;
  auto show = std::make_unique<Show>(s);
  show->Start(BuiltInDesktop(w, h), 2026, scale);
  for (int i = 0; i < kWarmUpTicks; ++i) show->Tick();
  show->canvas().Dirty.FullRedraw = full;
  return show;
}

void Tick(benchmark::State& state, bool full) {
  const auto w = static_cast<int32_t>(state.range(0)), h = static_cast<int32_t>(state.range(1));
  const auto ships = static_cast<int32_t>(state.range(2));
  auto show = WarmShow(w, h, ships, full);
  for (auto _ : state) {
    show->Tick();
    benchmark::DoNotOptimize(show->Visible().Row(0));
  }
  state.counters["ships"] = ships;
  state.counters["pixels"] = static_cast<double>(w) * h;
}

void BM_TickLean(benchmark::State& state) {
  Tick(state, false);
}
void BM_TickFull(benchmark::State& state) {
  Tick(state, true);
}

// The goal's cases: 1080p and 4K with 4, 20 and 100 ships, in both modes.
void Screens(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{3840, 2160}})
    for (int ships : {4, 20, 100}) b->Args({w, h, ships});
  b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_TickLean)->Apply(Screens);
BENCHMARK(BM_TickFull)->Apply(Screens);

// Growth with the ships (1080p) and with the screen (20 ships).
void ShipCounts(benchmark::internal::Benchmark* b) {
  for (int ships : {2, 10, 50, 100, 200, 500}) b->Args({1920, 1080, ships});
  b->Unit(benchmark::kMicrosecond);
}
void ScreenSizes(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{640, 480}, std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{2560, 1440},
                      std::pair{3840, 2160}, std::pair{7680, 4320}})
    b->Args({w, h, 20});
  b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_TickLean)->Name("Ships/Lean")->Apply(ShipCounts);
BENCHMARK(BM_TickFull)->Name("Ships/Full")->Apply(ShipCounts);
BENCHMARK(BM_TickLean)->Name("Screen/Lean")->Apply(ScreenSizes);
BENCHMARK(BM_TickFull)->Name("Screen/Full")->Apply(ScreenSizes);

// A dense screen at its scale against the ordinary screen of the same world: 3840 x 2160 at scale 2 plays
// the fight of 1920 x 1080 and draws four times the pixels. Arguments: width, height, ships, scale.
void BM_TickLeanScaled(benchmark::State& state) {
  const auto w = static_cast<int32_t>(state.range(0)), h = static_cast<int32_t>(state.range(1));
  const auto ships = static_cast<int32_t>(state.range(2)), scale = static_cast<int32_t>(state.range(3));
  auto show = WarmShow(w, h, ships, false, scale);
  for (auto _ : state) {
    show->Tick();
    benchmark::DoNotOptimize(show->Visible().Row(0));
  }
  state.counters["ships"] = show->world().ShipsNumber;  // as many as the scale lets fly
  state.counters["scale"] = scale;
}
BENCHMARK(BM_TickLeanScaled)
    ->Name("Scale/Lean")
    ->Args({1920, 1080, 20, 1})
    ->Args({3840, 2160, 20, 2})
    ->Args({1920, 1080, 4, 1})
    ->Args({3840, 2160, 4, 2})
    ->Args({1920, 1080, 100, 1})
    ->Args({3840, 2160, 100, 2})
    ->Args({5760, 3240, 20, 3})
    ->Unit(benchmark::kMicrosecond);

// The heaviest shows the limits allow: 500 ships asked for at every scale on the largest screen, as many
// flying as the scale lets (MostShipsAtScale, common/show_scale.h), where the world is smallest, the
// ships crowd and explode all the time, and the drawn blocks are largest. The aim is about 100 ticks a second: a tick
// well under 10 ms. Arguments: width, height, ships, scale.
void Limits(benchmark::internal::Benchmark* b) {
  for (int scale : {1, 2, 3, 4, 6, 8, 11, 16}) b->Args({7680, 4320, 500, scale});
  b->Args({3840, 2160, 500, 16})->Args({3840, 2160, 500, 4})->Args({640, 480, 500, 16});
  b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_TickLeanScaled)->Name("Limits/Lean")->Apply(Limits);

// Sprites at a scale, the two ways of doing it: each sheet pixel blown up to its block while drawing (what
// the show does), or the sheet blown up once beforehand and drawn pixel for pixel. 20 ships and 5
// explosion frames on a 3840 x 2160 back buffer per iteration; argument: the scale.
Image BlownUp(const Image& small, int32_t s) {
  Image big(small.Width() * s, small.Height() * s);
  for (int32_t y = 0; y < big.Height(); ++y)
    for (int32_t x = 0; x < big.Width(); ++x) big.Row(y)[x] = small.Row(y / s)[x / s];
  return big;
}

struct SpriteScene {
  explicit SpriteScene(int32_t s) : scale(s), show(WarmShow(640, 480, 4, false)) {
    const SpriteImages& sprites = show->canvas().Sprites;
    sheet_big = BlownUp(sprites.ShipSheet, s);
    strip_big = BlownUp(sprites.ExplosionStrip, s);
    back.SetSize(3840, 2160);
  }
  // The i-th ship: a frame of the sheet and a place on the screen (world pixels).
  static Rect ShipFrame(int i) {
    return {32 * (i % 10), 32 * (i % 16), 32 * (i % 10) + 32, 32 * (i % 16) + 32};
  }
  static Rect BlastFrame(int i) { return {64 * (i % 10), 0, 64 * (i % 10) + 64, 64}; }
  static int32_t X(int i) { return 37 + 83 * i; }
  static int32_t Y(int i) { return 29 + 47 * i; }

  void DrawScaled() {
    const SpriteImages& sprites = show->canvas().Sprites;
    for (int i = 0; i < 20; ++i) DrawSpriteMirrored(back, X(i), Y(i), sprites.ShipSheet, ShipFrame(i), scale);
    for (int i = 0; i < 5; ++i) OrRectScaled(back, X(i), Y(i), sprites.ExplosionStrip, BlastFrame(i), scale);
  }
  void DrawPrescaled() {
    for (int i = 0; i < 20; ++i)
      DrawSpriteMirrored(back, X(i) * scale, Y(i) * scale, sheet_big, ScaleRect(ShipFrame(i), scale), 1);
    for (int i = 0; i < 5; ++i)
      back.OrRect(X(i) * scale, Y(i) * scale, strip_big, ScaleRect(BlastFrame(i), scale));
  }

  int32_t scale;
  std::unique_ptr<Show> show;  // its sheet and strip, as loaded
  Image sheet_big, strip_big, back;
};

void Sprites(benchmark::State& state, bool prescaled) {
  SpriteScene scene(static_cast<int32_t>(state.range(0)));
  // Both ways must give the same picture, or the comparison means nothing.
  SpriteScene other(scene.scale);
  scene.DrawScaled();
  other.DrawPrescaled();
  if (!(scene.back == other.back)) state.SkipWithError("the two ways draw different pictures");
  for (auto _ : state) {
    if (prescaled)
      scene.DrawPrescaled();
    else
      scene.DrawScaled();
    benchmark::DoNotOptimize(scene.back.Row(0));
  }
}
void BM_SpritesDrawnScaled(benchmark::State& state) {
  Sprites(state, false);
}
void BM_SpritesPrescaled(benchmark::State& state) {
  Sprites(state, true);
}
BENCHMARK(BM_SpritesDrawnScaled)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpritesPrescaled)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace norvello

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
