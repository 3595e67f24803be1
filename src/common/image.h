// A 24-bit raster: the layers of the show, the sprite sheet and the effect strips.
//
// Colours cross this interface as 0x00BBGGRR (red in the low byte, 0 is pure black). Inside, a pixel is
// stored as one 32-bit word 0x00RRGGBB, the layout of a 32-bit X11 TrueColor image and of a Windows DIB,
// so that the visible layer can live directly in the memory the platform presents from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace norvello {

using Color = uint32_t;  // 0x00BBGGRR

constexpr Color kBlack = 0x000000;
constexpr Color kWhite = 0xFFFFFF;

// Left and Top inclusive, Right and Bottom exclusive.
struct Rect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool Empty() const { return Right <= Left || Bottom <= Top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

Rect Intersect(const Rect& a, const Rect& b);
// The smallest rectangle holding both; an empty operand does not count.
Rect Union(const Rect& a, const Rect& b);

// Storage for pixels. A layer is tens of megabytes, and first touching it a 4 KiB page at a time costs a
// page fault each (8,100 for a 3840 x 2160 layer, most of the start-up time on a virtual machine), so a
// large block is aligned to and advised for huge pages where the system offers them.
void* AllocatePixels(size_t bytes);
void FreePixels(void* p, size_t bytes) noexcept;

template <class T>
struct PixelAllocator {
  using value_type = T;
  PixelAllocator() = default;
  template <class U>
  PixelAllocator(const PixelAllocator<U>&) noexcept {}
  T* allocate(size_t n) { return static_cast<T*>(AllocatePixels(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { FreePixels(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PixelAllocator<U>&) const noexcept {
    return true;
  }
};

// 0x00BBGGRR <-> stored word 0x00RRGGBB (the same swap both ways).
constexpr uint32_t SwapRedBlue(uint32_t v) {
  return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

class Image {
 public:
  Image() = default;
  Image(int32_t width, int32_t height, Color fill = kWhite);

  // Copies own their pixels, even when the source lives in borrowed memory. Assignment replaces the
  // image whole, binding included; CopyPixelsFrom is the way to write into bound memory.
  Image(const Image& other);
  Image& operator=(const Image& other);
  Image(Image&& other) noexcept;
  Image& operator=(Image&& other) noexcept;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  Rect Bounds() const { return {0, 0, width_, height_}; }

  // A resized image is filled white, as a freshly sized layer is. Sizes below 0 count as 0.
  void SetSize(int32_t width, int32_t height);
  void Fill(Color c);

  // Draw into memory the caller owns (for instance a shared-memory segment that the platform presents),
  // `stride` words per row. The current pixels are copied over. The memory must outlive the binding.
  void BindExternal(uint32_t* pixels, int32_t stride_words);
  // The same for memory that already holds a picture of `width` x `height`: nothing is copied, and the
  // image's own pixels are given up first, so no second full-size buffer exists even for a moment.
  void AdoptExternal(uint32_t* pixels, int32_t stride_words, int32_t width, int32_t height);
  bool IsExternal() const { return data_ != nullptr && data_ != owned_.data(); }

  // Overwrites every pixel with `other`'s, which must have the same size (std::invalid_argument
  // otherwise); where this image lives, in its own or in bound memory, does not change.
  void CopyPixelsFrom(const Image& other);

  // Outside the image: GetPixel gives black, SetPixel does nothing.
  Color GetPixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kBlack;
    return SwapRedBlue(data_[static_cast<size_t>(y) * stride_ + x]);
  }
  void SetPixel(int32_t x, int32_t y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    data_[static_cast<size_t>(y) * stride_ + x] = SwapRedBlue(c) & 0xFFFFFF;
  }

  // Copies src's rectangle `from` to the same-sized rectangle whose top-left corner is (dx, dy),
  // replacing the pixels; parts outside either image are skipped.
  void CopyRect(int32_t dx, int32_t dy, const Image& src, const Rect& from);
  // The same with destination := destination OR source, channel by channel.
  void OrRect(int32_t dx, int32_t dy, const Image& src, const Rect& from);
  // A one-pixel line in colour c that sets (x0, y0) and stops one pixel short of (x1, y1) (Bresenham).
  void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Color c);

  // Stored words, 0x00RRGGBB, row by row.
  uint32_t* Row(int32_t y) { return data_ + static_cast<size_t>(y) * stride_; }
  const uint32_t* Row(int32_t y) const { return data_ + static_cast<size_t>(y) * stride_; }
  int32_t Stride() const { return stride_; }

  friend bool operator==(const Image& a, const Image& b);

 private:
  // Sizes the image and fills its own memory with one stored word, in one pass.
  void Allocate(int32_t width, int32_t height, uint32_t word);

  std::vector<uint32_t, PixelAllocator<uint32_t>> owned_;
  uint32_t* data_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t stride_ = 0;
};

}  // namespace norvello
