/*
 * Copies rectangles of X drawables into Images. ReadDrawable does the work: it clips the request
 * to the drawable, then fetches it in horizontal strips, through a ShmStrip where memory can be
 * shared with the server and through XGetImage otherwise. ReadRoot and ReadStoredScreenshot choose
 * the drawable and the rectangle for it. A refusal by the server comes back as nullopt, which
 * ReadRoot turns into an exception; an unsupported pixel format throws.
 */
#include "platform/x11/snapshot.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <stdexcept>

#include "platform/x11/display.h"
#include "platform/x11/pixel_format.h"
#include "platform/x11/ximage_layout.h"

namespace norvello::x11 {

namespace {

// One strip of the drawable read at a time, so that a large screen is never held twice.
constexpr int32_t kStripBytes = 4 << 20;

PixelLayout CheckedLayout(const XImage& img, Visual* visual) {
  const PixelLayout layout = LayoutOf(img, visual);
  if (!IsSupported(layout))
    throw std::runtime_error("the screen's pixel format is not supported (TrueColor is needed)");
  return layout;
}

// A shared-memory image of `width` x `rows` that the server writes into: no pixel crosses the socket.
// Null where MIT-SHM is missing or refused.
class ShmStrip {
 public:
  ShmStrip(Display* dpy, Visual* visual, unsigned depth, int width, int rows) : dpy_(dpy) {
    if (!IsLocalConnection(dpy) || !XShmQueryExtension(dpy)) return;
    image_ = XShmCreateImage(dpy, visual, depth, ZPixmap, nullptr, &info_, width, rows);
    if (image_ == nullptr) return;
    info_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * rows, IPC_CREAT | 0600);
    if (info_.shmid < 0) {
      Drop();
      return;
    }
    // Xlib sends the server the offset of the image's data from shmaddr, so both must hold the
    // same address.
    info_.shmaddr = image_->data = static_cast<char*>(shmat(info_.shmid, nullptr, 0));
    // Marked for removal at once: the segment goes away with its last user, however the program ends.
    shmctl(info_.shmid, IPC_RMID, nullptr);
    // shmat reports failure as (char*)-1, not null; it is reset so that Drop does not pass it to
    // shmdt.
    if (info_.shmaddr == reinterpret_cast<char*>(-1)) {
      info_.shmaddr = nullptr;
      Drop();
      return;
    }
    info_.readOnly = False;
    ErrorTrap trap(dpy);
    // A true return only means that the request was sent; the server's refusal arrives later as an
    // X error, so the trap is asked as well.
    if (!XShmAttach(dpy, &info_) || trap.Failed()) {
      Drop();
      return;
    }
    attached_ = true;
  }
  ~ShmStrip() {
    // The server lets go first: XSync waits until it has processed the detach, and only then does
    // Drop unmap the memory here.
    if (attached_) {
      XShmDetach(dpy_, &info_);
      XSync(dpy_, False);
    }
    Drop();
  }
  ShmStrip(const ShmStrip&) = delete;
  ShmStrip& operator=(const ShmStrip&) = delete;

  XImage* get() const { return attached_ ? image_ : nullptr; }

 private:
  // Also the way out of a half-finished constructor, so it tests what exists. The image's data
  // pointer is cleared before XDestroyImage, since the memory belongs to the segment.
  void Drop() {
    if (info_.shmaddr != nullptr) shmdt(info_.shmaddr);
    info_.shmaddr = nullptr;
    attached_ = false;
    if (image_ != nullptr) {
      image_->data = nullptr;
      XDestroyImage(image_);
      image_ = nullptr;
    }
  }

  Display* dpy_;
  XImage* image_ = nullptr;
  XShmSegmentInfo info_{};
  bool attached_ = false;
};

}  // namespace

std::optional<Image> ReadDrawable(Display* dpy, Drawable d, Visual* visual, int x, int y, int width,
                                  int height) {
  Image out(width, height, kBlack);
  Window root_return;
  int dx, dy;
  unsigned int dw, dh, border, depth;
  ErrorTrap trap(dpy);
  if (!XGetGeometry(dpy, d, &root_return, &dx, &dy, &dw, &dh, &border, &depth) || trap.Failed())
    return std::nullopt;
  const Rect want{x, y, x + width, y + height};
  const Rect have = Intersect(want, Rect{0, 0, static_cast<int32_t>(dw), static_cast<int32_t>(dh)});
  // A rectangle wholly outside the drawable is no failure: it gives the black image, and the
  // division below never sees a width of zero.
  if (have.Empty()) return out;
  // At 1920 x 1080 a row takes 7680 bytes, so 4194304 / 7680 gives strips of 546 rows, the second
  // with the remaining 534.
  const int32_t strip_rows = std::clamp<int32_t>(kStripBytes / (4 * have.Width()), 1, have.Height());
  ShmStrip shm(dpy, visual, depth, have.Width(), strip_rows);
  for (int32_t top = have.Top; top < have.Bottom; top += strip_rows) {
    const int32_t rows = std::min(strip_rows, have.Bottom - top);
    if (XImage* img = shm.get()) {
      img->height = rows;  // the last strip may be shorter
      if (!XShmGetImage(dpy, d, img, have.Left, top, AllPlanes) || trap.Failed()) return std::nullopt;
      // With x = -100 the clipped area begins at 0, so its pixels land at column 100 of the result
      // and the columns before it stay black.
      ReadPixelsInto(CheckedLayout(*img, visual), out, have.Left - x, top - y);
      continue;
    }
    XImage* img = XGetImage(dpy, d, have.Left, top, have.Width(), rows, AllPlanes, ZPixmap);
    if (img == nullptr || trap.Failed()) {
      if (img) XDestroyImage(img);
      return std::nullopt;
    }
    try {
      ReadPixelsInto(CheckedLayout(*img, visual), out, have.Left - x, top - y);
    } catch (...) {
      // No object owns this XImage, so it must be freed here when CheckedLayout throws for an
      // unsupported format.
      XDestroyImage(img);
      throw;
    }
    XDestroyImage(img);
  }
  return out;
}

Image ReadRoot(Display* dpy) {
  const int screen = DefaultScreen(dpy);
  auto img = ReadDrawable(dpy, RootWindow(dpy, screen), DefaultVisual(dpy, screen), 0, 0,
                          DisplayWidth(dpy, screen), DisplayHeight(dpy, screen));
  if (!img) throw std::runtime_error("cannot read the screen");
  return std::move(*img);
}

std::optional<Image> ReadStoredScreenshot(Display* dpy, Window window, int width, int height) {
  ErrorTrap trap(dpy);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom prop = XInternAtom(dpy, "_SCREENSAVER_SCREENSHOT", False);
  const int status =
      XGetWindowProperty(dpy, window, prop, 0, 1, False, XA_PIXMAP, &type, &format, &count, &after, &data);
  Pixmap pixmap = None;
  // Xlib hands format 32 data over as an array of long, even where long has 64 bits, hence the
  // cast to unsigned long.
  if (status == Success && type == XA_PIXMAP && format == 32 && count == 1 && data != nullptr)
    pixmap = static_cast<Pixmap>(reinterpret_cast<unsigned long*>(data)[0]);
  if (data) XFree(data);
  if (pixmap == None || trap.Failed()) return std::nullopt;

  // The screenshot is of the whole root; the window shows the part at its own place.
  int wx = 0, wy = 0;
  Window child;
  const int screen = DefaultScreen(dpy);
  const Window root = RootWindow(dpy, screen);
  if (!XTranslateCoordinates(dpy, window, root, 0, 0, &wx, &wy, &child) || trap.Failed()) return std::nullopt;
  // A pixmap of another depth than the screen's (a bitmap, say) cannot be read as the screen's pixels.
  Window pixmap_root;
  int px = 0, py = 0;
  unsigned int pw = 0, ph = 0, border = 0, depth = 0;
  if (!XGetGeometry(dpy, pixmap, &pixmap_root, &px, &py, &pw, &ph, &border, &depth) || trap.Failed() ||
      depth != static_cast<unsigned int>(DefaultDepth(dpy, screen)))
    return std::nullopt;
  return ReadDrawable(dpy, pixmap, DefaultVisual(dpy, screen), wx, wy, width, height);
}

}  // namespace norvello::x11
