// Where each output's part of the show lies. The show is one picture over the outputs' logical layout, as
// one X11 window covers the whole X screen; each output shows its rectangle of it.
#pragma once

#include <cstdint>
#include <vector>

#include "common/image.h"

namespace norvello::wayland {

struct OutputGeometry {
  int32_t x = 0, y = 0;                       // logical position in the layout
  int32_t width = 0, height = 0;              // logical size
  int32_t device_width = 0, device_height = 0;  // the current mode: the output's pixels
  int32_t scale = 1;                          // the output's integer scale
};

struct Layout {
  int32_t origin_x = 0, origin_y = 0;  // the layout's logical top-left corner: the show's (0, 0)
  // The show's pixels per logical pixel: the largest of the outputs', so that the densest output shows
  // the desktop and the fight at its own pixels.
  double scale = 1;
  bool integer_scale = true;  // `scale` is whole: buffers use wl_surface.set_buffer_scale, else a viewport
  int32_t width = 0, height = 0;  // the show's size in its pixels
  std::vector<Rect> parts;        // each output's rectangle of the show, in the outputs' order
  // Each output's show pixels per pixel of its buffers, each way: the layout's scale over the output's
  // own where the layout's is whole and a multiple of it, else 1. An output less dense than the densest
  // gets buffers of its own pixels, every step-th pixel of its part: its memory in proportion to its
  // pixels, and no resampling by the compositor.
  std::vector<int32_t> steps;
};

// `r`, a rectangle of a part's show pixels (none negative), in the pixels of a buffer that holds every
// `step`-th of them each way: the buffer pixels whose show pixel lies in `r`.
inline Rect BufferRect(const Rect& r, int32_t step) {
  const auto up = [step](int32_t v) { return (v + step - 1) / step; };
  return {up(r.Left), up(r.Top), up(r.Right), up(r.Bottom)};
}

// `fractional`: the scale may be a fraction (the compositor offers the viewporter), read from the ratio of
// the device and the logical size; else the largest integer scale. Outputs of no size count as 1 x 1 at
// their position. Adjacent outputs get adjacent parts, without gaps or overlaps.
Layout LayOut(const std::vector<OutputGeometry>& outputs, bool fractional);

}  // namespace norvello::wayland
