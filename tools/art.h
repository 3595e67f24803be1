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

// Frame `frame` (0..39) of band `level` (0..3) as the sheet stores it, drawn from the ship's geometry at
// `size` x `size` (1..256) rather than scaled from the sheet's 32 x 32; alpha is the share of the
// pixel that the ship covers.
IconPicture DrawShip(int32_t level, int32_t frame, int32_t size);

// The programs' icon at `size` x `size` (1..256): the yellow ship, nose to the top right as frame 5
// lies in the sheet, drawn at that size.
IconPicture DrawIcon(int32_t size);

// An ICO file holding the pictures in that order.
std::string EncodeIco(const std::vector<IconPicture>& pictures);

}  // namespace norvello::art
