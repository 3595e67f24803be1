// Puts frames on a window: XShmPutImage from a shared-memory image, or XPutImage where MIT-SHM is
// missing or refused (a remote display). The visible layer is drawn straight into the image's memory.
// A frame is sent without waiting for the server: the server reads shared memory when it comes to the
// request and says so with a completion event, which has normally arrived long before the next tick;
// Settle makes sure of it before anything may draw into that memory again.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <vector>

#include "common/image.h"
#include "platform/x11/display.h"
#include "platform/x11/merge_rects.h"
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
  // All regions in one batch, merged into few requests, queued without waiting: the event loop sends
  // them with its next flush. The first frame is the exception, waited for so that it is on the screen
  // when this returns. False when the server refused this frame or an earlier one (the window is gone);
  // a refusal may be seen a frame late.
  bool Present(const Image& image, const std::vector<Rect>& regions);
  // Returns once the server has read every frame sent, so that the memory may be drawn into without
  // tearing them: at once when their completion has been read already, else after a round trip. False
  // when the server refused one of them.
  bool Settle();

 private:
  void Release();

  Display* dpy_;
  Window window_;
  GC gc_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_info_{};
  bool shm_ = false;
  PixelLayout layout_;
  RequestWatch watch_;
  std::vector<Rect> batch_;     // the regions of a frame, merged; kept so a tick allocates nothing
  MergeScratch merge_scratch_;  // for the same reason
  unsigned long last_put_ = 0;  // the serial of the last request that reads the shared memory
  bool unread_ = false;         // that request may not have been handled yet
  bool shown_ = false;          // a frame has been presented
};

}  // namespace norvello::x11
