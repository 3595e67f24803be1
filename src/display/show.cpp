#include "display/show.h"

#include <chrono>
#include <system_error>

#include "display/sprites.h"
#include "settings/options.h"

namespace norvello {

Show::Show(const ShowSettings& settings) : settings_(settings), world_(0, 0, rng_) {
  // Taken from the initial ShipsNumber, before the settings replace it.
  world_.ExpFrameCount = world_.ShipsNumber * 10;
  world_.ShipsNumber = Options().GetShipsNumber();
  world_.ShieldEnergy = Options().GetShieldEnergy();
  if (settings_.ships) world_.ShipsNumber = *settings_.ships;
  if (settings_.shield) world_.ShieldEnergy = *settings_.shield;
}

void Show::Start(const Image& snapshot, uint64_t seed) {
  const int32_t width = snapshot.Width(), height = snapshot.Height();
  world_.W = width;
  world_.H = height;
  for (Image* layer : {&world_.ScrImg, &world_.SeeImg, &world_.RefreshImage}) layer->SetSize(width, height);
  // The whole picture: right and bottom edges are exclusive, so no column or row is left out.
  world_.ScreenRect = {0, 0, width, height};
  const Rect& r = world_.ScreenRect;
  for (Image* layer : {&world_.ScrImg, &world_.SeeImg, &world_.RefreshImage})
    layer->CopyRect(r.Left, r.Top, snapshot, r);
  LightenWhite(world_.RefreshImage);
  rng_.Reseed(seed);
  PrepareSpriteImages(world_);
  changed_.clear();
}

void Show::Tick() {
  changed_.clear();
  if (setup_error_) std::rethrow_exception(setup_error_);
  const bool setup = world_.FrameNo == 0;
  const bool runs = !world_.Busy;
  try {
    ScrTimerTimer(world_, [this](World& w) { LoadFrameFiles(w, settings_.frames_fallback_dir); });
  } catch (...) {
    // Run again, the set-up tick would add another set of ships: the show cannot go on.
    if (setup) setup_error_ = std::current_exception();
    throw;
  }
  if (runs && !setup && !world_.ScreenRect.Empty()) changed_.push_back(world_.ScreenRect);
}

void LightenWhite(Image& image) {
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x)
      if (image.GetPixel(x, y) == kWhite) image.SetPixel(x, y, 0xE0E0E0);
}

uint64_t SeedFromClock() {
  return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return self.parent_path();
}

}  // namespace norvello
