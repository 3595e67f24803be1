// Korvane's own pictures, drawn from geometry and a little noise: the ship sheet and the frame files.
#pragma once

#include <cstdint>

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

}  // namespace norvello::art
