// What the saver's window logic needs of a show: Show itself in the program, a stand-in in tests.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "common/image.h"

namespace norvello {

// A frame file that cannot be loaded; the show cannot go on without its pictures.
class FrameFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ShowPort {
 public:
  virtual ~ShowPort() = default;
  // The snapshot (its size is the window's) becomes the layers; the generator is seeded. `scale` screen
  // pixels each way stand for one world pixel (common/show_scale.h).
  virtual void Start(Image snapshot, uint64_t seed, int32_t scale) = 0;
  // One timer event. Throws FrameFileError when the frame files cannot be loaded, anything else for a
  // failed tick. Once the first tick (the set-up tick) has failed, the show cannot go on.
  virtual void Tick() = 0;
  virtual Image& Visible() = 0;
  // The background: the snapshot with its white lightened and the craters stamped since.
  virtual const Image& Background() const = 0;
  // The parts of the visible image that the last tick changed, to be presented together.
  virtual const std::vector<Rect>& Changed() const = 0;
};

}  // namespace norvello
