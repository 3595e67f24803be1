#include "korvane/show.h"

#include <algorithm>
#include <chrono>

#include "korvane/show_scale.h"
#include "korvane/sprites.h"

namespace norvello {

Show::Show(const ShowSettings& settings) : settings_(settings), world_(0, 0, rng_) {
  // Taken from the initial ShipsNumber, before the settings replace it.
  world_.ExpFrameCount = world_.ShipsNumber * 10;
  world_.ShipsNumber = settings_.ships;
  world_.ShieldEnergy = settings_.shield;
  world_.Dirty.FullRedraw = settings_.full_redraw;
}

void Show::Start(Image snapshot, uint64_t seed, int32_t scale) {
  const int32_t width = snapshot.Width(), height = snapshot.Height();
  const int32_t s = ChooseScale(scale, 1, width, height);
  world_.Scale = s;
  world_.ShipsNumber = std::min(settings_.ships, MostShipsAtScale(s));
  if (world_.ShipsNumber != settings_.ships && settings_.notes != nullptr)
    *settings_.notes << "Korvane: " << settings_.ships << " ships are more than a show at scale " << s
                     << " can fly; flying " << world_.ShipsNumber << '\n';
  world_.W = width / s;
  world_.H = height / s;
  // The whole picture: right and bottom edges are exclusive, so no column or row is left out.
  world_.ScreenRect = {0, 0, width, height};
  // Three layers and no fourth: the snapshot becomes the background, and a visible layer that the window
  // has already bound to its own memory is written in place.
  world_.Background = std::move(snapshot);
  world_.BackBuffer = world_.Background;
  if (world_.Visible.IsExternal())
    world_.Visible.CopyPixelsFrom(world_.Background);
  else
    world_.Visible = world_.Background;
  LightenWhite(world_.Background);
  rng_.Reseed(seed);
  PrepareSpriteImages(world_);
  world_.Dirty.Shown.clear();
}

void Show::Tick() {
  world_.Dirty.Shown.clear();
  if (setup_error_) std::rethrow_exception(setup_error_);
  const bool setup = world_.FrameNo == 0;
  try {
    FrameTick(world_, [this](World& w) { LoadFrameFiles(w, settings_.frames_fallback_dir); });
  } catch (...) {
    // Run again, the set-up tick would add another set of ships: the show cannot go on.
    if (setup) setup_error_ = std::current_exception();
    throw;
  }
}

std::string LayersMemoryMessage(int32_t width, int32_t height) {
  constexpr uint64_t kLayers = 3, kBytesPerPixel = 4, kMiB = 1024 * 1024;
  const uint64_t bytes = kLayers * kBytesPerPixel * static_cast<uint64_t>(std::max(width, 0)) *
                         static_cast<uint64_t>(std::max(height, 0));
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
