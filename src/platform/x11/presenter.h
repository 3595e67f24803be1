// Puts frames on a window: XShmPutImage from a shared-memory image, or XPutImage where MIT-SHM is
// missing or refused (a remote display). The visible layer is drawn straight into the image's memory.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <vector>

#include "common/image.h"
#include "platform/x11/pixel_format.h"

namespace norvello::x11 {

class Presenter {
 public:
  // An image of width x height in the window's visual. `try_shm` false forces XPutImage.
  Presenter(Display* dpy, Window window, Visual* visual, int depth, int width, int height, bool try_shm);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  bool UsesShm() const { return shm_; }

  // Lets `image` live in the presented memory where the layouts agree; otherwise Present converts.
  void Bind(Image& image);
  // All regions in one batch; returns once the server has read them, so the next frame cannot tear this
  // one. False when the server refused (the window is gone).
  bool Present(const Image& image, const std::vector<Rect>& regions);

 private:
  void Release();

  Display* dpy_;
  Window window_;
  GC gc_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_info_{};
  bool shm_ = false;
  PixelLayout layout_;
};

}  // namespace norvello::x11
