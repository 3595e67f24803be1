// What one frame tick costs, composition included: the lean frame against the full-frame composition,
// and how each grows with the ships and with the screen.
//
//   build/bench/tick_bench --benchmark_min_time=0.5
//
// Each case plays 2,000 ticks first (lean, which shows the same frames), so the world is in full fight
// with explosions and craters, then measures ticks in its own mode.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "korvane/desktop_picture.h"
#include "korvane/show.h"

namespace norvello {
namespace {

constexpr int kWarmUpTicks = 2000;

std::unique_ptr<Show> WarmShow(int32_t w, int32_t h, int32_t ships, bool full) {
  ShowSettings s;
  s.ships = ships;
  s.frames_fallback_dir = KORVANE_DIR;
  auto show = std::make_unique<Show>(s);
  show->Start(BuiltInDesktop(w, h), 2026, 1);
  for (int i = 0; i < kWarmUpTicks; ++i) show->Tick();
  show->world().Damage.FullRedraw = full;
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

}  // namespace
}  // namespace norvello

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
