// A DIB section: a top-down 32-bit picture in our memory that GDI can copy from and into. The visible
// layer lives in it, so a frame goes to the window without a copy of ours.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "common/image.h"

namespace norvello::win32 {

class DibSurface {
 public:
  // width x height pixels, stride = width, selected into a memory device context of its own; throws
  // std::runtime_error when GDI refuses (out of memory, a size it cannot make).
  DibSurface(int32_t width, int32_t height);
  ~DibSurface();
  DibSurface(const DibSurface&) = delete;
  DibSurface& operator=(const DibSurface&) = delete;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  HDC dc() const { return dc_; }
  // BI_RGB words 0x00RRGGBB (bytes B, G, R, unused), the words of an Image.
  uint32_t* bits() const { return bits_; }

  // A copy of the pixels, the unused byte cleared.
  Image ToImage() const;
  // Lets `image` live in this memory; it takes the surface's size.
  void Bind(Image& image);
  bool IsBound(const Image& image) const;

  // Copies the regions (clipped to the surface) to the window's device context, after the image's
  // pixels, when it is not bound here, have been written into the surface. False when the window is gone.
  bool Present(HWND window, const Image& image, const std::vector<Rect>& regions);

 private:
  int32_t width_;
  int32_t height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_bitmap_ = nullptr;
  uint32_t* bits_ = nullptr;
};

}  // namespace norvello::win32
