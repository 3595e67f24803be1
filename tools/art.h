// Korvane's own pictures, drawn from geometry and a little noise: the ship sheet and the frame files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/image.h"

namespace norvello::art {

// The ship sheet: 320 x 528, bands of 128 rows for Level 0..3 (yellow, red, green, blue), 40 frames of
// 32 x 32 per band, frame 0 nose towards the top of the sheet and 9 degrees clockwise per frame. Pure
// black is the transparent colour; the ship itself never uses it.
Image DrawShipSheet();

// Explosion frame n (1..10), 64 x 64 on black: a flash that flares, grows into a fireball and fades.
Image DrawExplosionFrame(int32_t n);

// Scorch mark n (1..4), 48 x 48 on black, dim: it is ORed into the desktop.
Image DrawCrater(int32_t n);

// A square picture with an alpha channel, row by row from the top, words 0xAARRGGBB.
struct IconPicture {
  int32_t size = 0;
  std::vector<uint32_t> argb;
};

// The programs' icon at `size` x `size` (1..256): a ship of `sheet` (DrawShipSheet's), nose to the top
// right, its black transparent, its edges smoothed where the size is not a multiple of the sprite's.
IconPicture DrawIcon(const Image& sheet, int32_t size);

// An ICO file holding the pictures in that order.
std::string EncodeIco(const std::vector<IconPicture>& pictures);

}  // namespace norvello::art
