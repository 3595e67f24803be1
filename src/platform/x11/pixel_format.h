// Pixels of an X image (any TrueColor layout) to and from the Image raster, without a server: the
// snapshot arrives in the server's layout, and a frame leaves in it.
#pragma once

#include <cstdint>

#include "common/image.h"

namespace norvello::x11 {

struct PixelLayout {
  uint8_t* data = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t bytes_per_line = 0;
  int32_t bits_per_pixel = 32;  // 8, 16, 24 or 32
  bool msb_first = false;       // byte order of a pixel
  uint32_t red_mask = 0xFF0000;
  uint32_t green_mask = 0x00FF00;
  uint32_t blue_mask = 0x0000FF;
};

// The image's own word layout (32-bit 0x00RRGGBB in this machine's byte order): it can be drawn into
// directly and presented as it is.
bool IsImageLayout(const PixelLayout& layout);

// False for layouts that cannot be read as colours (no masks, an unsupported pixel size).
bool IsSupported(const PixelLayout& layout);

// The whole picture as an Image; channels of fewer than 8 bits are scaled to 0..255.
Image ReadPixels(const PixelLayout& src);
// The same into `out` with the top-left corner at (dx, dy); the pixels must fit.
void ReadPixelsInto(const PixelLayout& src, Image& out, int32_t dx, int32_t dy);

// Writes the rectangle `r` of `image` (clipped to both) at the same place of `dst`.
void WritePixels(const Image& image, const Rect& r, PixelLayout& dst);

}  // namespace norvello::x11
