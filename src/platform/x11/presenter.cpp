#include "platform/x11/presenter.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/posix/pages.h"
#include "platform/x11/display.h"
#include "platform/x11/merge_rects.h"
#include "platform/x11/ximage_layout.h"

namespace norvello::x11 {

namespace {

// Two regions are sent as one when their bounding box holds at most this many pixels more. Under Xvfb,
// 0 and 4096 cost the saver and the server the same within the noise; this keeps the requests few.
constexpr int64_t kRequestPixels = 4096;

}  // namespace

Presenter::Presenter(Display* dpy, Window window, Visual* visual, int depth, int width, int height,
                     bool try_shm)
    : dpy_(dpy), window_(window), watch_(dpy) {
  if (try_shm && XShmQueryExtension(dpy)) {
    image_ = XShmCreateImage(dpy, visual, depth, ZPixmap, nullptr, &shm_info_, width, height);
    if (image_ != nullptr) {
      shm_info_.shmid =
          shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * height, IPC_CREAT | 0600);
      if (shm_info_.shmid >= 0) {
        shm_info_.shmaddr = image_->data = static_cast<char*>(shmat(shm_info_.shmid, nullptr, 0));
        if (shm_info_.shmaddr != reinterpret_cast<char*>(-1)) {
          // The whole segment is written before the first frame shows.
          posix::MakePages(shm_info_.shmaddr, static_cast<size_t>(image_->bytes_per_line) * height);
          shm_info_.readOnly = False;
          ErrorTrap trap(dpy);
          const bool attached = XShmAttach(dpy, &shm_info_) && !trap.Failed();
          // Marked for removal now: the segment goes away with the last user, however the program ends.
          shmctl(shm_info_.shmid, IPC_RMID, nullptr);
          if (attached) {
            shm_ = true;
          } else {
            shmdt(shm_info_.shmaddr);
          }
        } else {
          shmctl(shm_info_.shmid, IPC_RMID, nullptr);
        }
      }
      if (!shm_) {
        image_->data = nullptr;
        XDestroyImage(image_);
        image_ = nullptr;
      }
    }
  }
  if (!shm_) {
    image_ = XCreateImage(dpy, visual, depth, ZPixmap, 0, nullptr, width, height, 32, 0);
    if (image_ == nullptr) throw std::runtime_error("cannot create an image for the window");
    image_->data = static_cast<char*>(std::calloc(static_cast<size_t>(image_->bytes_per_line), height));
    if (image_->data == nullptr) {
      XDestroyImage(image_);
      throw std::bad_alloc();
    }
  }
  layout_ = LayoutOf(*image_, visual);
  if (!IsSupported(layout_)) {
    Release();
    throw std::runtime_error("the window's pixel format is not supported (TrueColor is needed)");
  }
  gc_ = XCreateGC(dpy, window, 0, nullptr);
}

Presenter::~Presenter() {
  Release();
}

void Presenter::Release() {
  if (shm_) {
    // XSync below waits for every frame to have been read as well.
    XShmDetach(dpy_, &shm_info_);
    XSync(dpy_, False);
    shmdt(shm_info_.shmaddr);
    image_->data = nullptr;
    shm_ = false;
  }
  if (image_) XDestroyImage(image_);  // frees our calloc'd data as well
  image_ = nullptr;
  if (gc_) XFreeGC(dpy_, gc_);
  gc_ = nullptr;
}

void Presenter::Bind(Image& image) {
  if (IsImageLayout(layout_))
    image.AdoptExternal(reinterpret_cast<uint32_t*>(image_->data), image_->bytes_per_line / 4, layout_.width,
                        layout_.height);
}

bool Presenter::Present(const Image& image, const std::vector<Rect>& regions) {
  const Rect bounds{0, 0, layout_.width, layout_.height};
  batch_.clear();
  for (const Rect& region : regions) batch_.push_back(Intersect(region, bounds));
  MergeRects(batch_, kRequestPixels, merge_scratch_);
  watch_.Begin();
  for (size_t i = 0; i < batch_.size(); ++i) {
    const Rect& r = batch_[i];
    WritePixels(image, r, layout_);  // nothing to copy when the image lives in our memory
    if (shm_) {
      // Only the last request of the batch asks for a completion event: the server handles requests in
      // order, so the event says that it has read the whole frame.
      const bool last = i + 1 == batch_.size();
      if (last) last_put_ = NextRequest(dpy_);
      XShmPutImage(dpy_, window_, gc_, image_, r.Left, r.Top, r.Left, r.Top, r.Width(), r.Height(),
                   last ? True : False);
    } else {
      // Xlib copies the pixels into its request buffer: the memory is free at once.
      XPutImage(dpy_, window_, gc_, image_, r.Left, r.Top, r.Left, r.Top, r.Width(), r.Height());
    }
  }
  watch_.End();
  if (shm_ && !batch_.empty()) unread_ = true;
  if (!shown_ && !batch_.empty()) {
    shown_ = true;
    XSync(dpy_, False);
    unread_ = false;
  }
  // Sent when the event loop goes to sleep, in the same write as whatever else the tick asked for.
  return !watch_.Failed();
}

bool Presenter::Settle() {
  // Xlib learns which requests the server has handled from every event, error or reply it reads; the
  // event loop reads the completion event as soon as it arrives.
  if (unread_ && LastKnownRequestProcessed(dpy_) < last_put_) XSync(dpy_, False);
  unread_ = false;
  return !watch_.Failed();
}

}  // namespace norvello::x11
