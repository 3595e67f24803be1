// One show of Korvane, independent of any window system: the world and its canvas (the layers, the
// sprite sheet and the frame files), driven one timer event at a time. The saver's window logic drives
// it on every backend (X11, Wayland, Windows, and the in-memory one of the recorder and the tests).
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "combat/world.h"
#include "common/image.h"
#include "common/random.h"
#include "show/show_port.h"
#include "settings/show_settings.h"

namespace norvello {

// The stored settings (the file's, or the command line's, kept in range) and how the show finds its
// pictures.
struct ShowSettings : ShowValues {
  // Where the frame files are looked for when the working folder has none (the folder of the program).
  std::filesystem::path frames_fallback_dir;
  bool full_redraw = false;  // compose every frame over the whole screen (the reference mode)
  // Where a show says that it flies fewer ships than `ships` at its scale (MostShipsAtScale); none: silent.
  std::ostream* notes = nullptr;
};

class Show final : public ShowPort {
 public:
  // The world's start-up: its lists exist, ShipsNumber and ShieldEnergy are the settings'.
  explicit Show(const ShowSettings& settings);
  // The world refers to the show's own generator.
  Show(const Show&) = delete;
  Show& operator=(const Show&) = delete;

  // The window's show: the snapshot (its size is the window's) becomes both layers, pure white is
  // lightened in the background, the generator is seeded and the sprite images are prepared. A visible
  // layer that the window has bound to its own memory is written in place, so the show holds no third
  // full-screen picture; memory of another size than the snapshot's is refused (CheckError, nothing
  // changed). The world is the snapshot's size divided by `scale` (ChooseScale's, common/show_scale.h;
  // rounded down), while the layers keep the snapshot's full size; a scale outside 1 .. kMaxScale is
  // refused (CheckError).
  void Start(Image snapshot, uint64_t seed, int32_t scale) override;

  // One timer event. Errors pass to the caller: FrameFileError from the set-up tick (the program should
  // end), anything else from a drawing tick (report it and go on). The set-up tick is not safe to repeat:
  // once it has failed, every later call throws its error again and changes nothing.
  void Tick() override;

  Image& Visible() override { return canvas_.Visible; }
  const Image& Background() const override { return canvas_.Background; }
  // The whole screen in full-redraw mode, else only what moved; nothing after the set-up tick or a
  // failed tick.
  const std::vector<Rect>& Changed() const override { return canvas_.Dirty.Shown; }

  World& world() { return world_; }
  const World& world() const { return world_; }
  Canvas& canvas() { return canvas_; }
  const Canvas& canvas() const { return canvas_; }

 private:
  ShowSettings settings_;
  PcgRandom rng_;
  World world_;
  Canvas canvas_;
  std::exception_ptr setup_error_;
};

// What a show could not have when memory runs out at its start: "not enough memory: the layers of a
// W x H screen need N MiB" (its two full-screen layers of 4 bytes a pixel).
std::string LayersMemoryMessage(int32_t width, int32_t height);

// Pure white (0xFFFFFF) becomes 0xE0E0E0; every other colour stays.
void LightenWhite(Image& image);

// The system's clock as a seed, for shows that are not replayed.
uint64_t SeedFromClock();

}  // namespace norvello
