#include "display/show.h"

#include <chrono>
#include <system_error>

#include "display/sprites.h"
#include "settings/settings_store.h"

namespace norvello {

Show::Show(const ShowSettings& settings) : settings_(settings), world_(0, 0, rng_) {
  // Taken from the initial ShipsNumber, before the settings replace it.
  world_.ExpFrameCount = world_.ShipsNumber * 10;
  const SettingsStore store = SettingsStore::ForCurrentUser();
  world_.ShipsNumber = store.GetShipsNumber();
  world_.ShieldEnergy = store.GetShieldEnergy();
  if (settings_.ships) world_.ShipsNumber = *settings_.ships;
  if (settings_.shield) world_.ShieldEnergy = *settings_.shield;
  world_.Damage.FullRedraw = settings_.full_redraw;
}

void Show::Start(Image snapshot, uint64_t seed) {
  const int32_t width = snapshot.Width(), height = snapshot.Height();
  world_.W = width;
  world_.H = height;
  // The whole picture: right and bottom edges are exclusive, so no column or row is left out.
  world_.ScreenRect = {0, 0, width, height};
  // Three layers and no fourth: the snapshot becomes the background, and a visible layer that the window
  // has already bound to its own memory is written in place.
  world_.RefreshImage = std::move(snapshot);
  world_.ScrImg = world_.RefreshImage;
  world_.SeeImg = world_.RefreshImage;
  LightenWhite(world_.RefreshImage);
  rng_.Reseed(seed);
  PrepareSpriteImages(world_);
  world_.Damage.Shown.clear();
}

void Show::Tick() {
  world_.Damage.Shown.clear();
  if (setup_error_) std::rethrow_exception(setup_error_);
  const bool setup = world_.FrameNo == 0;
  try {
    ScrTimerTimer(world_, [this](World& w) { LoadFrameFiles(w, settings_.frames_fallback_dir); });
  } catch (...) {
    // Run again, the set-up tick would add another set of ships: the show cannot go on.
    if (setup) setup_error_ = std::current_exception();
    throw;
  }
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

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return self.parent_path();
}

}  // namespace norvello
