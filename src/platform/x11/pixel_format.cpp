/*
 * Moves pixels between X image memory and Image along one of two paths. Where IsImageLayout holds,
 * rows are handled as 32-bit words; otherwise one Channel per mask, with LoadPixel or StorePixel,
 * converts each pixel through 8-bit channels. That second path expects a layout IsSupported
 * accepts, so callers ask it first, as Presenter's constructor does.
 */
#include "platform/x11/pixel_format.h"

#include <bit>
#include <cstring>
#include <stdexcept>

namespace norvello::x11 {

namespace {

struct Channel {
  int shift = 0;
  uint32_t max = 0;  // the channel's largest value, after the shift

  explicit Channel(uint32_t mask) {
    // A zero mask would give a shift of 32, undefined on a 32-bit value; max stays 0 and both
    // conversions return 0 instead of dividing by it.
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    max = mask >> shift;
  }
  uint32_t To8(uint32_t pixel, uint32_t mask) const {
    if (max == 0) return 0;
    const uint32_t v = (pixel & mask) >> shift;
    // Adding half the divisor rounds to nearest: with mask 0xF800 (shift 11, max 31), From8 turns
    // 128 into 16, and To8 turns 16 into 132.
    return max == 255 ? v : (v * 255 + max / 2) / max;
  }
  uint32_t From8(uint32_t v8) const {
    if (max == 0) return 0;
    const uint32_t v = max == 255 ? v8 : (v8 * max + 127) / 255;
    return v << shift;
  }
};

// Going byte by byte allows 3-byte pixels and unaligned addresses: bytes 12 34 (hex) give 0x1234
// with msb, else 0x3412.
uint32_t LoadPixel(const uint8_t* p, int bytes, bool msb) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) {
    const uint32_t b = p[i];
    v |= msb ? b << (8 * (bytes - 1 - i)) : b << (8 * i);
  }
  return v;
}

void StorePixel(uint8_t* p, int bytes, bool msb, uint32_t v) {
  for (int i = 0; i < bytes; ++i)
    p[i] = static_cast<uint8_t>(msb ? v >> (8 * (bytes - 1 - i)) : v >> (8 * i));
}

}  // namespace

bool IsImageLayout(const PixelLayout& l) {
  // The stride must be whole words because Presenter::Bind passes it on divided by 4.
  return l.bits_per_pixel == 32 && l.red_mask == 0xFF0000 && l.green_mask == 0x00FF00 &&
         l.blue_mask == 0x0000FF && l.msb_first == (std::endian::native == std::endian::big) &&
         l.bytes_per_line % 4 == 0;
}

bool IsSupported(const PixelLayout& l) {
  const int bpp = l.bits_per_pixel;
  return (bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32) && l.red_mask != 0 && l.green_mask != 0 &&
         l.blue_mask != 0;
}

Image ReadPixels(const PixelLayout& src) {
  Image out(src.width, src.height, kBlack);
  ReadPixelsInto(src, out, 0, 0);
  return out;
}

void ReadPixelsInto(const PixelLayout& src, Image& out, int32_t dx, int32_t dy) {
  if (dx < 0 || dy < 0 || dx + src.width > out.Width() || dy + src.height > out.Height())
    throw std::logic_error("pixels read outside their picture");
  if (IsImageLayout(src)) {
    for (int32_t y = 0; y < src.height; ++y) {
      const auto* row =
          reinterpret_cast<const uint32_t*>(src.data + static_cast<size_t>(y) * src.bytes_per_line);
      uint32_t* dst = out.Row(dy + y) + dx;
      // The masks leave the top byte undefined, so it is cleared.
      for (int32_t x = 0; x < src.width; ++x) dst[x] = row[x] & 0xFFFFFF;
    }
    return;
  }
  const Channel r(src.red_mask), g(src.green_mask), b(src.blue_mask);
  const int bytes = src.bits_per_pixel / 8;
  for (int32_t y = 0; y < src.height; ++y) {
    const uint8_t* row = src.data + static_cast<size_t>(y) * src.bytes_per_line;
    for (int32_t x = 0; x < src.width; ++x) {
      const uint32_t p = LoadPixel(row + static_cast<size_t>(x) * bytes, bytes, src.msb_first);
      // Color keeps red in its low byte, the reverse of the image's words.
      const Color c = r.To8(p, src.red_mask) | g.To8(p, src.green_mask) << 8 | b.To8(p, src.blue_mask) << 16;
      out.SetPixel(dx + x, dy + y, c);
    }
  }
}

void WritePixels(const Image& image, const Rect& r, PixelLayout& dst) {
  const Rect c = Intersect(r, Intersect(image.Bounds(), Rect{0, 0, dst.width, dst.height}));
  if (c.Empty()) return;
  if (IsImageLayout(dst)) {
    for (int32_t y = c.Top; y < c.Bottom; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(dst.data + static_cast<size_t>(y) * dst.bytes_per_line);
      // Copying a row onto itself with memcpy would be undefined behaviour.
      if (row == image.Row(y)) continue;  // the image already lives here
      std::memcpy(row + c.Left, image.Row(y) + c.Left, static_cast<size_t>(c.Width()) * sizeof(uint32_t));
    }
    return;
  }
  const Channel rc(dst.red_mask), gc(dst.green_mask), bc(dst.blue_mask);
  const int bytes = dst.bits_per_pixel / 8;
  for (int32_t y = c.Top; y < c.Bottom; ++y) {
    uint8_t* row = dst.data + static_cast<size_t>(y) * dst.bytes_per_line;
    for (int32_t x = c.Left; x < c.Right; ++x) {
      const Color col = image.GetPixel(x, y);
      const uint32_t p = rc.From8(col & 0xFF) | gc.From8((col >> 8) & 0xFF) | bc.From8((col >> 16) & 0xFF);
      StorePixel(row + static_cast<size_t>(x) * bytes, bytes, dst.msb_first, p);
    }
  }
}

}  // namespace norvello::x11
