#include "combat/scaled_drawing.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "common/pixel_rows.h"

namespace norvello {

namespace {

// Source columns blown up at a time into a row buffer on the stack.
constexpr int32_t kWideSourceColumns = 64;

// Where `from` (in src) lands on the screen when its top-left corner is the world pixel (dx, dy): the
// part of `from` inside src, and the screen columns that part covers inside `area`.
struct Placement {
  Rect src;             // the source pixels that are drawn at all, a part of `from`
  int32_t x_begin = 0;  // the screen column where source column src.Left starts (may be outside dst)
  int32_t col0 = 0;     // the screen columns drawn, clipped to dst
  int32_t col1 = 0;
};

bool Place(const Rect& area, int32_t dx, const Image& src, const Rect& from, int32_t s, Placement& p) {
  p.src = Intersect(from, src.Bounds());
  if (p.src.Empty()) return false;
  p.x_begin = (dx + p.src.Left - from.Left) * s;
  p.col0 = std::max(p.x_begin, area.Left);
  p.col1 = std::min(p.x_begin + p.src.Width() * s, area.Right);
  if (p.col0 >= p.col1) return false;
  // Only the source columns whose blocks reach into the area.
  const int32_t first = (p.col0 - p.x_begin) / s, last = (p.col1 - 1 - p.x_begin) / s;
  p.x_begin += first * s;
  p.src.Left += first;
  p.src.Right = p.src.Left + last - first + 1;
  return true;
}

// One source row into one screen row: each source pixel `keep` accepts goes into its block's columns
// through `op`. Only the first and the last block can be cut by dst's edges; the blocks between are
// written whole, `s` words each (a constant where kS is not 0, so that the compiler unrolls them).
template <int32_t kS, class Keep, class Op>
void BlockRow(uint32_t* dst, const uint32_t* src, const Placement& p, int32_t runtime_s, Keep keep, Op op) {
  const int32_t s = kS != 0 ? kS : runtime_s;
  const int32_t n = p.src.Width();
  auto cut = [&](int32_t c) {
    const uint32_t v = src[c];
    if (!keep(v)) return;
    const int32_t x = p.x_begin + c * s;
    const int32_t x0 = std::max(x, p.col0), x1 = std::min(x + s, p.col1);
    for (int32_t k = x0; k < x1; ++k) op(dst[k], v);
  };
  cut(0);
  uint32_t* d = dst + p.x_begin + s;
  for (int32_t c = 1; c < n - 1; ++c, d += s) {
    const uint32_t v = src[c];
    if (!keep(v)) continue;
    for (int32_t k = 0; k < s; ++k) op(d[k], v);
  }
  if (n > 1) cut(n - 1);
}

// Draws the placed source rows; row `r` of `from` goes to world row dy + r, or dy + (height - 1 - r)
// when mirrored.
template <class Keep, class Op>
void Blocks(Image& dst, int32_t dy, const Image& src, const Rect& from, const Placement& p, int32_t s,
            bool mirrored, Keep keep, Op op) {
  for (int32_t sr = p.src.Top; sr < p.src.Bottom; ++sr) {
    const int32_t world_row = mirrored ? dy + (from.Bottom - 1 - sr) : dy + (sr - from.Top);
    const int32_t y0 = std::max(world_row * s, 0), y1 = std::min(world_row * s + s, dst.Height());
    const uint32_t* row = src.Row(sr) + p.src.Left;
    for (int32_t y = y0; y < y1; ++y) {
      switch (s) {
        case 1:
          BlockRow<1>(dst.Row(y), row, p, s, keep, op);
          break;
        case 2:
          BlockRow<2>(dst.Row(y), row, p, s, keep, op);
          break;
        case 3:
          BlockRow<3>(dst.Row(y), row, p, s, keep, op);
          break;
        default:
          BlockRow<0>(dst.Row(y), row, p, s, keep, op);
      }
    }
  }
}

// One source row blown up into the screen columns p.col0 .. p.col1.
void BlowUpRow(uint32_t* out, const uint32_t* row, const Placement& p, int32_t s) {
  const auto all = [](uint32_t) { return true; };
  const auto put = [](uint32_t& d, uint32_t v) { d = v; };
  switch (s) {
    case 2:
      BlockRow<2>(out, row, p, s, all, put);
      break;
    case 3:
      BlockRow<3>(out, row, p, s, all, put);
      break;
    default:
      BlockRow<0>(out, row, p, s, all, put);
  }
}

}  // namespace

void PutBlock(Image& image, int32_t x, int32_t y, Color c, int32_t s) {
  if (s == 1) {
    image.SetPixel(x, y, c);
    return;
  }
  const Rect block = Intersect(ScaleRect({x, y, x + 1, y + 1}, s), image.Bounds());
  if (block.Empty()) return;
  const uint32_t v = SwapRedBlue(c) & 0xFFFFFF;
  for (int32_t row = block.Top; row < block.Bottom; ++row)
    std::fill(image.Row(row) + block.Left, image.Row(row) + block.Right, v);
}

void LineScaled(Image& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Color c, int32_t s) {
  if (s == 1) {
    image.Line(x0, y0, x1, y1, c);
    return;
  }
  // Image::Line's walk, point for point.
  const int32_t dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int32_t dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int32_t err = dx + dy;
  while (x0 != x1 || y0 != y1) {
    PutBlock(image, x0, y0, c, s);
    const int32_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void OrRectScaled(Image& dst, int32_t dx, int32_t dy, const Image& src, const Rect& from, int32_t s) {
  OrRectScaled(dst, dx, dy, src, from, s, dst.Bounds());
}

void OrRectScaled(Image& dst, int32_t dx, int32_t dy, const Image& src, const Rect& from, int32_t s,
                  const Rect& clip) {
  const Rect area = Intersect(clip, dst.Bounds());
  if (area.Empty()) return;
  if (s == 1) {
    const Rect to = Intersect({dx, dy, dx + from.Width(), dy + from.Height()}, area);
    if (to.Empty()) return;
    dst.OrRect(to.Left, to.Top, src,
               {from.Left + (to.Left - dx), from.Top + (to.Top - dy), from.Left + (to.Right - dx),
                from.Top + (to.Bottom - dy)});
    return;
  }
  // Each source row is blown up once into `wide` and then ORed into its s screen rows by a plain word
  // loop, which the compiler vectorizes; a pixel at a time, with a test for black, cost far more.
  std::array<uint32_t, kWideSourceColumns * kMaxScale> wide;
  for (int32_t left = from.Left; left < from.Right; left += kWideSourceColumns) {
    const Rect part{left, from.Top, std::min(left + kWideSourceColumns, from.Right), from.Bottom};
    Placement p;
    if (!Place(area, dx + (left - from.Left), src, part, s, p)) continue;
    Placement q = p;  // the same columns, counted from the first one drawn
    q.x_begin -= p.col0;
    q.col1 -= p.col0;
    q.col0 = 0;
    const int32_t n = p.col1 - p.col0;
    // Only the source rows whose blocks reach into the area (whose top is not negative).
    const int32_t first_row = std::max(p.src.Top, part.Top + area.Top / s - dy);
    const int32_t end_row = std::min(p.src.Bottom, part.Top + (area.Bottom + s - 1) / s - dy);
    for (int32_t sr = first_row; sr < end_row; ++sr) {
      const int32_t world_row = dy + (sr - part.Top);
      const int32_t y0 = std::max(world_row * s, area.Top), y1 = std::min(world_row * s + s, area.Bottom);
      if (y0 >= y1) continue;
      // ORing black changes nothing, and much of an explosion frame, more of the frames ORed together,
      // is black: a black row part costs one look instead of s rows.
      const uint32_t* row = src.Row(sr) + p.src.Left;
      if (std::all_of(row, row + p.src.Width(), [](uint32_t v) { return v == 0; })) continue;
      BlowUpRow(wide.data(), row, q, s);
      for (int32_t y = y0; y < y1; ++y) {
        uint32_t* d = dst.Row(y) + p.col0;
        for (int32_t k = 0; k < n; ++k) d[k] |= wide[static_cast<size_t>(k)];
      }
    }
  }
}

void DrawSpriteMirrored(Image& dst, int32_t dx, int32_t dy, const Image& src, const Rect& from, int32_t s) {
  Placement p;
  if (!Place(dst.Bounds(), dx, src, from, s, p)) return;
  // Pixel for pixel as with GetPixel and SetPixel, on the stored words: black is 0 in both layouts.
  if (s == 1) {
    // The common case, as plain as it can be: placed columns lie wholly inside dst.
    for (int32_t sr = p.src.Top; sr < p.src.Bottom; ++sr) {
      const int32_t y = dy + (from.Bottom - 1 - sr);
      if (y < 0 || y >= dst.Height()) continue;
      PutNonBlackRow(dst.Row(y) + p.x_begin, src.Row(sr) + p.src.Left, p.src.Width());
    }
    return;
  }
  Blocks(
      dst, dy, src, from, p, s, /*mirrored=*/true, [](uint32_t v) { return v != 0; },
      [](uint32_t& d, uint32_t v) { d = v; });
}

}  // namespace norvello
