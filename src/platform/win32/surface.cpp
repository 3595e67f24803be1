/*
 * Allocates a 32-bit bitmap whose pixels both the CPU and GDI reach, and copies parts of it to a
 * window. An image bound here draws straight into those pixels, and Present then only blits; any
 * other image is first copied in, region by region. Since GDI may batch its work, GdiFlush
 * separates its accesses from the CPU's.
 */
#include "platform/win32/surface.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace norvello::win32 {

DibSurface::DibSurface(int32_t width, int32_t height) : width_(width), height_(height) {
  if (width <= 0 || height <= 0) throw std::runtime_error("a picture of no size");
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down: row 0 first, as in an Image
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  dc_ = CreateCompatibleDC(nullptr);
  if (dc_ == nullptr) throw std::runtime_error("cannot create a device context");
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap_ == nullptr || bits == nullptr) {
    // A constructor that throws gets no destructor call, so the context is deleted here.
    DeleteDC(dc_);
    throw std::runtime_error("cannot create a picture of " + std::to_string(width) + " x " +
                             std::to_string(height) + " pixels");
  }
  bits_ = static_cast<uint32_t*>(bits);
  old_bitmap_ = SelectObject(dc_, bitmap_);
}

DibSurface::~DibSurface() {
  // GDI does not delete a bitmap that is selected into a context, so the original goes back first.
  SelectObject(dc_, old_bitmap_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
}

Image DibSurface::ToImage() const {
  GdiFlush();
  Image out(width_, height_);
  for (int32_t y = 0; y < height_; ++y) {
    const uint32_t* src = bits_ + static_cast<size_t>(y) * width_;
    uint32_t* dst = out.Row(y);
    for (int32_t x = 0; x < width_; ++x) dst[x] = src[x] & 0xFFFFFF;
  }
  return out;
}

void DibSurface::Bind(Image& image) {
  GdiFlush();
  image.AdoptExternal(bits_, width_, width_, height_);
}

bool DibSurface::IsBound(const Image& image) const {
  return image.Width() == width_ && image.Height() == height_ && image.Row(0) == bits_;
}

bool DibSurface::Present(HWND window, const Image& image, const std::vector<Rect>& regions) {
  if (!IsWindow(window)) return false;
  const Rect bounds{0, 0, width_, height_};
  const bool bound = IsBound(image);
  // The CPU's writes and GDI's reads of the same memory must not overlap.
  GdiFlush();
  if (!bound) {
    // Clipping to both sizes keeps the copy inside the surface and the image when they differ.
    const Rect have = Intersect(bounds, image.Bounds());
    for (const Rect& region : regions) {
      const Rect r = Intersect(region, have);
      if (r.Empty()) continue;
      for (int32_t y = r.Top; y < r.Bottom; ++y)
        std::memcpy(bits_ + static_cast<size_t>(y) * width_ + r.Left, image.Row(y) + r.Left,
                    static_cast<size_t>(r.Width()) * sizeof(uint32_t));
    }
  }
  HDC target = GetDC(window);
  if (target == nullptr) return false;
  bool ok = true;
  for (const Rect& region : regions) {
    const Rect r = Intersect(region, bounds);
    if (r.Empty()) continue;
    // BitBlt stands before the && so that a failed region does not keep the later ones from being
    // copied.
    ok = BitBlt(target, r.Left, r.Top, r.Width(), r.Height(), dc_, r.Left, r.Top, SRCCOPY) && ok;
  }
  ReleaseDC(window, target);
  // Returns once GDI has read the frame, so the next one may be drawn into the same memory.
  GdiFlush();
  // A failed copy to a window that still exists counts as success here; only a vanished window
  // gives false.
  return ok || IsWindow(window);
}

}  // namespace norvello::win32
