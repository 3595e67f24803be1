/*
 * Runs one show over a picture of the screen. Start hands the snapshot to the canvas, takes the
 * world's size from it, then seeds the generator and prepares the sprite images. Tick hands world
 * and canvas to FrameTick, with a callback that loads the frame files. Start must come before the
 * first Tick, since the world is built with size 0 x 0.
 */
#include "show/show.h"

#include <algorithm>
#include <chrono>

#include "common/show_scale.h"
#include "show/sprites.h"

namespace norvello {

Show::Show(const ShowSettings& settings)
    : settings_(settings), world_(0, 0, settings.ships, settings.shield, rng_) {
  canvas_.Dirty.FullRedraw = settings_.full_redraw;
}

void Show::Start(Image snapshot, uint64_t seed, int32_t scale) {
  // First, because it can refuse the snapshot or the scale while the world and the generator are
  // still untouched, and because WorldWidth and WorldHeight below depend on it.
  canvas_.TakeScreen(std::move(snapshot), scale);
  world_.ShipsNumber = std::min(settings_.ships, MostShipsAtScale(scale));
  if (world_.ShipsNumber != settings_.ships && settings_.notes != nullptr)
    *settings_.notes << "Korvane: " << settings_.ships << " ships are more than a show at scale " << scale
                     << " can fly; flying " << world_.ShipsNumber << '\n';
  world_.W = canvas_.WorldWidth();
  world_.H = canvas_.WorldHeight();
  LightenWhite(canvas_.Background);
  rng_.Reseed(seed);
  PrepareSpriteImages(canvas_.Sprites);
  canvas_.Dirty.Shown.clear();
}

void Show::Tick() {
  canvas_.Dirty.Shown.clear();
  if (setup_error_) std::rethrow_exception(setup_error_);
  // Read before FrameTick, which may advance the count; the handler below still has to know which
  // kind of tick failed.
  const bool setup = world_.FrameNo == 0;
  try {
    FrameTick(world_, canvas_,
              [this](SpriteImages& sprites) { LoadFrameFiles(sprites, settings_.frames_fallback_dir); });
  } catch (...) {
    // Run again, the set-up tick would add another set of ships: the show cannot go on.
    if (setup) setup_error_ = std::current_exception();
    throw;
  }
}

std::string LayersMemoryMessage(int32_t width, int32_t height) {
  constexpr uint64_t kLayers = 2, kBytesPerPixel = 4, kMiB = 1024 * 1024;
  const uint64_t bytes = kLayers * kBytesPerPixel * static_cast<uint64_t>(std::max(width, 0)) *
                         static_cast<uint64_t>(std::max(height, 0));
  // Rounded up to whole MiB: 1920 x 1080 needs 16,588,800 bytes, about 15.8 MiB, and is reported
  // as 16.
  return "not enough memory: the layers of a " + std::to_string(width) + " x " + std::to_string(height) +
         " screen need " + std::to_string((bytes + kMiB - 1) / kMiB) + " MiB";
}

void LightenWhite(Image& image) {
  // On the stored words: this pass covers the whole screen before the first frame can show.
  constexpr uint32_t white = SwapRedBlue(kWhite), light = SwapRedBlue(0xE0E0E0);
  for (int32_t y = 0; y < image.Height(); ++y) {
    uint32_t* row = image.Row(y);
    for (int32_t x = 0; x < image.Width(); ++x)
      if (row[x] == white) row[x] = light;
  }
}

uint64_t SeedFromClock() {
  return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace norvello
