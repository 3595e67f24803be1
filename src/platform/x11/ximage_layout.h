// Where the pixels of an XImage lie, for the conversions of pixel_format.h.
#pragma once

#include <X11/Xlib.h>

#include "platform/x11/pixel_format.h"

namespace norvello::x11 {

inline PixelLayout LayoutOf(const XImage& img, const Visual* visual) {
  PixelLayout l;
  l.data = reinterpret_cast<uint8_t*>(img.data);
  l.width = img.width;
  l.height = img.height;
  l.bytes_per_line = img.bytes_per_line;
  l.bits_per_pixel = img.bits_per_pixel;
  l.msb_first = img.byte_order == MSBFirst;
  // A pixmap's image carries no masks; the visual gives them.
  l.red_mask = visual ? visual->red_mask : img.red_mask;
  l.green_mask = visual ? visual->green_mask : img.green_mask;
  l.blue_mask = visual ? visual->blue_mask : img.blue_mask;
  return l;
}

}  // namespace norvello::x11
