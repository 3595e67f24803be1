// Drawing at the show's scale. The world's pictures are pixel art in world pixels; on a screen of high
// density each world pixel covers an s x s block of screen pixels (nearest neighbour), so the art stays
// crisp and keeps its size on the screen. At scale 1 every routine is the plain image operation.
#pragma once

#include <cstdint>

#include "common/image.h"
#include "common/show_scale.h"

namespace norvello {

// The screen rectangle that the world rectangle `r` covers.
constexpr Rect ScaleRect(const Rect& r, int32_t s) {
  return {r.Left * s, r.Top * s, r.Right * s, r.Bottom * s};
}

// Image::SetPixel of the world pixel (x, y): its whole block, the parts outside the image skipped.
void PutBlock(Image& image, int32_t x, int32_t y, Color c, int32_t s);

// Image::Line in world pixels: the same pixels, each one a block.
void LineScaled(Image& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Color c, int32_t s);

// Image::OrRect with (dx, dy) in world pixels and every pixel of `from` a block.
void OrRectScaled(Image& dst, int32_t dx, int32_t dy, const Image& src, const Rect& from, int32_t s);
// The same, writing only the screen pixels inside `clip`.
void OrRectScaled(Image& dst, int32_t dx, int32_t dy, const Image& src, const Rect& from, int32_t s,
                  const Rect& clip);

// A sprite: `from` of `src` mirrored top to bottom, its top-left corner at the world pixel (dx, dy), black
// left out (transparent); the parts outside `src` (black) and outside `dst` are clipped away.
void DrawSpriteMirrored(Image& dst, int32_t dx, int32_t dy, const Image& src, const Rect& from, int32_t s);

}  // namespace norvello
