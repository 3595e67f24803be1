#include "platform/x11/presenter.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/x11/display.h"
#include "platform/x11/ximage_layout.h"

namespace norvello::x11 {

Presenter::Presenter(Display* dpy, Window window, Visual* visual, int depth, int width, int height,
                     bool try_shm)
    : dpy_(dpy), window_(window) {
  if (try_shm && XShmQueryExtension(dpy)) {
    image_ = XShmCreateImage(dpy, visual, depth, ZPixmap, nullptr, &shm_info_, width, height);
    if (image_ != nullptr) {
      shm_info_.shmid =
          shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * height, IPC_CREAT | 0600);
      if (shm_info_.shmid >= 0) {
        shm_info_.shmaddr = image_->data = static_cast<char*>(shmat(shm_info_.shmid, nullptr, 0));
        if (shm_info_.shmaddr != reinterpret_cast<char*>(-1)) {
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
  ErrorTrap trap(dpy_);
  const Rect bounds{0, 0, layout_.width, layout_.height};
  for (const Rect& region : regions) {
    const Rect r = Intersect(region, bounds);
    if (r.Empty()) continue;
    WritePixels(image, r, layout_);  // nothing to copy when the image lives in our memory
    if (shm_) {
      XShmPutImage(dpy_, window_, gc_, image_, r.Left, r.Top, r.Left, r.Top, r.Width(), r.Height(), False);
    } else {
      XPutImage(dpy_, window_, gc_, image_, r.Left, r.Top, r.Left, r.Top, r.Width(), r.Height());
    }
  }
  // The server reads a shared-memory image while it handles the request: after the round trip it has
  // the whole frame, and the next tick may draw into the same memory.
  return !trap.Failed();
}

}  // namespace norvello::x11
