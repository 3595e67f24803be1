/*
 * Holds a picture as 32-bit words and does the copying, combining and drawing on it. An Image
 * reads and writes through data_, which points either into its own vector owned_ or at memory
 * bound from outside, with stride_ words from one row to the next. Code that touches pixels
 * therefore goes row by row through Row() and does not assume packed rows. Rectangle operations
 * first pass ClipCopy, so their loops need no bounds checks.
 */
#include "common/image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "common/pixel_rows.h"

namespace norvello {

namespace {

#ifdef __linux__
constexpr size_t kHugePage = size_t{2} << 20;
// Below this a block is left to the ordinary allocator: sprites and strips, and small test pictures.
constexpr size_t kHugeFrom = size_t{4} << 20;
#endif

}  // namespace

void* AllocatePixels(size_t bytes) {
#ifdef __linux__
  if (bytes >= kHugeFrom) {
    // aligned_alloc wants a size that is a multiple of the alignment: 5 MiB becomes 6 MiB.
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* p = std::aligned_alloc(kHugePage, rounded);
    if (p == nullptr) throw std::bad_alloc();
    // Only advice: without huge pages the block works the same.
    madvise(p, rounded, MADV_HUGEPAGE);
    return p;
  }
#endif
  return ::operator new(bytes);
}

void FreePixels(void* p, size_t bytes) noexcept {
#ifdef __linux__
  // The size must be the one given to AllocatePixels, since the same threshold tells which
  // allocator the block came from.
  if (bytes >= kHugeFrom) {
    std::free(p);
    return;
  }
#else
  (void)bytes;
#endif
  ::operator delete(p);
}

Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
         std::min(a.Bottom, b.Bottom)};
  // Disjoint inputs give an inverted rectangle; it is replaced by the all-zero one so that no
  // negative width or height gets out.
  if (r.Empty()) return {};
  return r;
}

Rect Union(const Rect& a, const Rect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

Image::Image(int32_t width, int32_t height, Color fill) {
  Allocate(width, height, SwapRedBlue(fill) & 0xFFFFFF);
}

void Image::Allocate(int32_t width, int32_t height, uint32_t word) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  stride_ = width_;
  // The width is widened before multiplying, so the product is not formed in 32 bits. Pointing
  // data_ at owned_ also ends any binding, which is why SetSize detaches an image from outside
  // memory.
  owned_.assign(static_cast<size_t>(width_) * height_, word);
  data_ = owned_.data();
}

Image::Image(const Image& other) {
  *this = other;
}

Image& Image::operator=(const Image& other) {
  if (this == &other) return *this;
  width_ = other.width_;
  height_ = other.height_;
  stride_ = width_;
  // Row by row into reserved memory: written once, not zeroed first.
  owned_.clear();
  owned_.reserve(static_cast<size_t>(width_) * height_);
  // The source may have a wider stride; only its visible words are taken, and the copy is packed.
  for (int32_t y = 0; y < height_; ++y) owned_.insert(owned_.end(), other.Row(y), other.Row(y) + width_);
  data_ = owned_.data();
  return *this;
}

Image::Image(Image&& other) noexcept {
  *this = std::move(other);
}

Image& Image::operator=(Image&& other) noexcept {
  if (this == &other) return *this;
  // Must be asked before the move: IsExternal compares data_ with owned_.data(), and the move
  // empties that vector. Bound memory keeps its address, while own pixels are found again through
  // the vector that now holds them.
  const bool external = other.IsExternal();
  owned_ = std::move(other.owned_);
  data_ = external ? other.data_ : owned_.data();
  width_ = other.width_;
  height_ = other.height_;
  stride_ = other.stride_;
  other.owned_.clear();
  other.data_ = nullptr;
  other.width_ = other.height_ = other.stride_ = 0;
  return *this;
}

void Image::CopyPixelsFrom(const Image& other) {
  if (other.width_ != width_ || other.height_ != height_)
    throw std::invalid_argument("CopyPixelsFrom: " + std::to_string(other.width_) + "x" +
                                std::to_string(other.height_) + " into " + std::to_string(width_) + "x" +
                                std::to_string(height_));
  CopyRect(0, 0, other, other.Bounds());
}

void Image::SetSize(int32_t width, int32_t height) {
  Allocate(width, height, SwapRedBlue(kWhite));
}

void Image::Fill(Color c) {
  const uint32_t v = SwapRedBlue(c) & 0xFFFFFF;
  for (int32_t y = 0; y < height_; ++y) std::fill_n(Row(y), width_, v);
}

void Image::BindExternal(uint32_t* pixels, int32_t stride_words) {
  // Row() still reads the old memory here, so the copy has to come before owned_ is released and
  // data_ is switched.
  for (int32_t y = 0; y < height_; ++y)
    std::memcpy(pixels + static_cast<size_t>(y) * stride_words, Row(y),
                static_cast<size_t>(width_) * sizeof(uint32_t));
  owned_.clear();
  owned_.shrink_to_fit();
  data_ = pixels;
  stride_ = stride_words;
}

void Image::AdoptExternal(uint32_t* pixels, int32_t stride_words, int32_t width, int32_t height) {
  owned_.clear();
  owned_.shrink_to_fit();
  data_ = pixels;
  width_ = width;
  height_ = height;
  stride_ = stride_words;
}

namespace {

// Clips a copy of `from` (in src) to (dx, dy) (in dst) against both images; false when nothing is left.
bool ClipCopy(const Image& dst, int32_t& dx, int32_t& dy, const Image& src, Rect& from) {
  // Clips against the source first and shifts the target by what was cut: a `from` starting at -2
  // with dx 5 now starts at 0 with dx 7.
  Rect s = Intersect(from, src.Bounds());
  if (s.Empty()) return false;
  dx += s.Left - from.Left;
  dy += s.Top - from.Top;
  Rect d = Intersect(Rect{dx, dy, dx + s.Width(), dy + s.Height()}, dst.Bounds());
  if (d.Empty()) return false;
  // The cut at the target's edge moves the source by as much: with dx -3 the target starts at 0
  // and the source 3 further right.
  s.Left += d.Left - dx;
  s.Top += d.Top - dy;
  s.Right = s.Left + d.Width();
  s.Bottom = s.Top + d.Height();
  dx = d.Left;
  dy = d.Top;
  from = s;
  return true;
}

}  // namespace

void Image::CopyRect(int32_t dx, int32_t dy, const Image& src, const Rect& from) {
  Rect s = from;
  if (!ClipCopy(*this, dx, dy, src, s)) return;
  const size_t bytes = static_cast<size_t>(s.Width()) * sizeof(uint32_t);
  for (int32_t y = 0; y < s.Height(); ++y) std::memmove(Row(dy + y) + dx, src.Row(s.Top + y) + s.Left, bytes);
}

void Image::OrRect(int32_t dx, int32_t dy, const Image& src, const Rect& from) {
  Rect s = from;
  if (!ClipCopy(*this, dx, dy, src, s)) return;
  for (int32_t y = 0; y < s.Height(); ++y) {
    OrRow(Row(dy + y) + dx, src.Row(s.Top + y) + s.Left, s.Width());
  }
}

void Image::Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Color c) {
  // err carries the distance from the ideal line, with dy kept negative. From (0, 0) to (3, 1) it
  // starts at 2 and the pixels set are (0, 0), (1, 0) and (2, 1). Equal end points draw nothing.
  const int32_t dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int32_t dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int32_t err = dx + dy;
  while (x0 != x1 || y0 != y1) {
    SetPixel(x0, y0, c);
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

bool operator==(const Image& a, const Image& b) {
  if (a.width_ != b.width_ || a.height_ != b.height_) return false;
  // Strides may differ, so rows are compared one at a time and words past the width do not count.
  for (int32_t y = 0; y < a.height_; ++y)
    if (std::memcmp(a.Row(y), b.Row(y), static_cast<size_t>(a.width_) * sizeof(uint32_t)) != 0) return false;
  return true;
}

}  // namespace norvello
