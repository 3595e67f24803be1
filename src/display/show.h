// One show of Korvane, independent of any window system: the settings, the world and its layers, the
// sprite sheet and the frame files, driven one timer event at a time. The desktop window (X11), the
// screen-saver hack mode and the headless recorder all drive a Show.
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "combat/world.h"
#include "common/image.h"
#include "common/random.h"

namespace norvello {

// A frame file that cannot be loaded; the show cannot go on without its pictures.
class FrameFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ShowSettings {
  std::optional<int32_t> ships;   // replaces the stored setting when given
  std::optional<int32_t> shield;  // replaces the stored setting when given
  // Where the frame files are looked for when the working folder has none (the folder of the program).
  std::filesystem::path frames_fallback_dir;
  bool full_redraw = false;  // compose every frame over the whole screen (the reference mode)
};

class Show {
 public:
  // The world's start-up: its lists exist, ShipsNumber and ShieldEnergy come from the settings store
  // (then from the overrides). Reading the store may throw (no usable settings folder).
  explicit Show(const ShowSettings& settings);
  // The world refers to the show's own generator.
  Show(const Show&) = delete;
  Show& operator=(const Show&) = delete;

  // The window's show: the snapshot (its size is the window's) becomes the three layers, pure white is
  // lightened in the background, the generator is seeded and the sprite images are prepared.
  // A visible layer already bound to outside memory of the snapshot's size keeps that binding, so the
  // show holds no fourth full-screen buffer; otherwise bind it after Start.
  void Start(Image snapshot, uint64_t seed);

  // One timer event. Errors pass to the caller: FrameFileError from the set-up tick (the program should
  // end), anything else from a drawing tick (report it and go on). The set-up tick is not safe to repeat:
  // once it has failed, every later call throws its error again and changes nothing.
  void Tick();

  World& world() { return world_; }
  const World& world() const { return world_; }
  const Image& Visible() const { return world_.SeeImg; }
  // The parts of the visible image that the last tick changed, to be presented together: the whole
  // screen in full-redraw mode, else only what moved; nothing after the set-up tick or a failed tick.
  const std::vector<Rect>& Changed() const { return world_.Damage.Shown; }

 private:
  ShowSettings settings_;
  PcgRandom rng_;
  World world_;
  std::exception_ptr setup_error_;
};

// Pure white (0xFFFFFF) becomes 0xE0E0E0; every other colour stays.
void LightenWhite(Image& image);

// The system's clock as a seed, for shows that are not replayed.
uint64_t SeedFromClock();

// The folder of the running program's own file (where the frame files are installed); empty when the
// system cannot tell.
std::filesystem::path ProgramFolder();

}  // namespace norvello
