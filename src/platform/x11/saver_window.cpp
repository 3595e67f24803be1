#include "platform/x11/saver_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "platform/x11/close_request.h"
#include "platform/x11/cursor.h"
#include "platform/x11/density.h"
#include "platform/x11/snapshot.h"

namespace norvello::x11 {

namespace {


void SetCardinals(Display* dpy, Window w, Atom property, Atom type, const long* values, int count) {
  XChangeProperty(dpy, w, property, type, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(values),
                  count);
}

}  // namespace

X11SaverWindow::X11SaverWindow(XDisplay& display, const WindowTarget& target)
    : dpy_(display.get()), target_(target) {
  const int screen = DefaultScreen(dpy_);
  root_ = RootWindow(dpy_, screen);
  atoms_.wm_protocols = display.atom("WM_PROTOCOLS");
  atoms_.wm_delete_window = display.atom("WM_DELETE_WINDOW");
  shm_ok_ = display.IsLocal();
  if (target_.foreign == None) {
    // Before the snapshot: a locked screen is neither covered nor taken for the desktop.
    if (target_.topmost && KeyboardHeldElsewhere()) throw KeyboardHeld();
    density_scale_ = ChooseDensity(ReadDensityFacts(dpy_, screen)).scale;
    CreateOwnWindow();
    // A new size of the screen (RandR) would leave part of it uncovered.
    XSelectInput(dpy_, root_, StructureNotifyMask);
    return;
  }
  window_ = target_.foreign;
  ErrorTrap trap(dpy_);
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy_, window_, &a) || trap.Failed()) {
    char text[64];
    std::snprintf(text, sizeof text, "there is no window 0x%lx", window_);
    throw std::runtime_error(text);
  }
  visual_ = a.visual;
  depth_ = a.depth;
  width_ = a.width;
  height_ = a.height;
  mapped_ = a.map_state == IsViewable;
  density_scale_ = ChooseDensity(ReadDensityFacts(dpy_, XScreenNumberOfScreen(a.screen))).scale;
  // Only what a hack needs: its window's size and end, and exposure. Input stays the daemon's.
  XSelectInput(dpy_, window_, StructureNotifyMask | ExposureMask);
}

void X11SaverWindow::CreateOwnWindow() {
  const int screen = DefaultScreen(dpy_);
  visual_ = DefaultVisual(dpy_, screen);
  depth_ = DefaultDepth(dpy_, screen);
  // The whole X screen, every monitor.
  width_ = DisplayWidth(dpy_, screen);
  height_ = DisplayHeight(dpy_, screen);

  XSetWindowAttributes a{};
  a.background_pixmap = None;  // no clearing: until the first frame the desktop shows through
  a.border_pixel = 0;
  a.override_redirect = target_.topmost ? True : False;
  a.event_mask = KeyPressMask | ButtonPressMask | PointerMotionMask | ExposureMask | StructureNotifyMask;
  if (target_.topmost) a.event_mask |= FocusChangeMask | VisibilityChangeMask;
  a.colormap = DefaultColormap(dpy_, screen);
  window_ = XCreateWindow(dpy_, root_, 0, 0, width_, height_, 0, depth_, InputOutput, visual_,
                          CWBackPixmap | CWBorderPixel | CWOverrideRedirect | CWEventMask | CWColormap, &a);

  XStoreName(dpy_, window_, kWindowCaption);
  XChangeProperty(dpy_, window_, XInternAtom(dpy_, "_NET_WM_NAME", False),
                  XInternAtom(dpy_, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(kWindowCaption), std::strlen(kWindowCaption));
  XClassHint class_hint;
  char res_name[sizeof kApplicationId], res_class[sizeof kApplicationClass];
  std::memcpy(res_name, kApplicationId, sizeof res_name);
  std::memcpy(res_class, kApplicationClass, sizeof res_class);
  class_hint.res_name = res_name;
  class_hint.res_class = res_class;
  XSetClassHint(dpy_, window_, &class_hint);
  XSetWMProtocols(dpy_, window_, &atoms_.wm_delete_window, 1);

  XSizeHints size{};
  size.flags = USPosition | USSize | PMinSize | PMaxSize;
  size.width = size.min_width = size.max_width = width_;
  size.height = size.min_height = size.max_height = height_;
  XSetWMNormalHints(dpy_, window_, &size);

  // No border and no title under a window manager.
  const long motif[5] = {2 /* decorations */, 0, 0, 0, 0};
  const Atom motif_atom = XInternAtom(dpy_, "_MOTIF_WM_HINTS", False);
  SetCardinals(dpy_, window_, motif_atom, motif_atom, motif, 5);
  const long pid = getpid();
  SetCardinals(dpy_, window_, XInternAtom(dpy_, "_NET_WM_PID", False), XA_CARDINAL, &pid, 1);
  if (!target_.topmost) {
    const long fullscreen = static_cast<long>(XInternAtom(dpy_, "_NET_WM_STATE_FULLSCREEN", False));
    SetCardinals(dpy_, window_, XInternAtom(dpy_, "_NET_WM_STATE", False), XA_ATOM, &fullscreen, 1);
  }
}

X11SaverWindow::~X11SaverWindow() {
  // Every step may meet a window that is already gone; none of that may stop the rest.
  ErrorTrap trap(dpy_);
  presenter_.reset();
  if (target_.foreign == None) {
    XSelectInput(dpy_, root_, NoEventMask);
    XDestroyWindow(dpy_, window_);
  } else if (!destroyed_) {
    XSelectInput(dpy_, window_, NoEventMask);
    // Drawn straight onto the desktop: give the desktop its own background back.
    if (window_ == root_) XClearWindow(dpy_, window_);
  }
  if (empty_cursor_ != None) XFreeCursor(dpy_, empty_cursor_);
  XSync(dpy_, False);
}

void X11SaverWindow::LeaveForeignWindow() {
  if (target_.foreign == None) return;
  if (window_ == root_ && !destroyed_) {
    ErrorTrap trap(dpy_);
    XClearWindow(dpy_, window_);
    XSync(dpy_, False);  // the one round trip: the background is back before the connection goes
  }
}

Image X11SaverWindow::Snapshot() {
  if (target_.foreign == None) return ReadRoot(dpy_);
  if (auto shot = ReadStoredScreenshot(dpy_, window_, width_, height_)) return std::move(*shot);
  if (auto content = ReadDrawable(dpy_, window_, visual_, 0, 0, width_, height_)) return std::move(*content);
  // Not viewable: what the screen shows at the window's place.
  int x = 0, y = 0;
  Window child;
  ErrorTrap trap(dpy_);
  if (XTranslateCoordinates(dpy_, window_, root_, 0, 0, &x, &y, &child) && !trap.Failed()) {
    const int screen = DefaultScreen(dpy_);
    if (auto under = ReadDrawable(dpy_, root_, DefaultVisual(dpy_, screen), x, y, width_, height_))
      return std::move(*under);
  }
  return Image(width_, height_, kBlack);
}

void X11SaverWindow::BindVisible(Image& image) {
  bound_ = nullptr;
  presenter_.reset();
  presenter_ = std::make_unique<Presenter>(dpy_, window_, visual_, depth_, Width(), Height(), shm_ok_);
  presenter_->Bind(image);
  bound_ = &image;
}

bool X11SaverWindow::Present(const Image& image, const std::vector<Rect>& regions) {
  if (destroyed_) return false;
  if (!presenter_)
    presenter_ =
        std::make_unique<Presenter>(dpy_, window_, visual_, depth_, image.Width(), image.Height(), shm_ok_);
  // Refused: the window is gone. A hack's window destroyed before its events were selected sends no word
  // of it, so this is the only sign.
  return presenter_->Present(image, regions);
}

void X11SaverWindow::HideCursor() {
  if (empty_cursor_ == None) empty_cursor_ = CreateEmptyCursor(dpy_, window_);
  XDefineCursor(dpy_, window_, empty_cursor_);
}

void X11SaverWindow::EnableTimer(bool enabled) {
  if (enabled && !timer_enabled_) next_tick_ = Clock::now() + kTickPeriod;
  timer_enabled_ = enabled;
}

void X11SaverWindow::ScheduleNextTick(Clock::time_point now) {
  next_tick_ += kTickPeriod;
  // Late: one tick is due at once, the periods missed meanwhile are dropped (as a timer's pending event
  // is one event, however many periods passed).
  if (next_tick_ < now) next_tick_ = now;
}

bool X11SaverWindow::SendCloseRequest(uint64_t window_number) {
  return SendDeleteWindow(dpy_, window_number);
}

std::optional<WindowEvent> X11SaverWindow::CheckFocus(Clock::time_point now) const {
  if (focus_lost_since_ && now - *focus_lost_since_ >= kFocusGrace) return WindowEvent::Close();
  return std::nullopt;
}

void X11SaverWindow::Map() {
  if (target_.foreign != None) return;
  XMapRaised(dpy_, window_);
  XFlush(dpy_);
}

bool X11SaverWindow::KeyboardHeldElsewhere() {
  const int result = XGrabKeyboard(dpy_, root_, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (result == GrabSuccess) XUngrabKeyboard(dpy_, CurrentTime);
  return result == AlreadyGrabbed || result == GrabFrozen;
}

std::optional<WindowEvent> X11SaverWindow::Handle(const XEvent& event) {
  switch (event.type) {
    case Expose:
      if (event.xexpose.window == window_ && bound_ != nullptr && !destroyed_) {
        const XExposeEvent& e = event.xexpose;
        if (!Present(*bound_, {Rect{e.x, e.y, e.x + e.width, e.y + e.height}}))
          return WindowEvent{WindowEvent::Kind::Destroyed};
      }
      return std::nullopt;
    case MapNotify:
      if (event.xmap.window != window_ || mapped_) return std::nullopt;
      mapped_ = true;
      if (target_.foreign == None) {
        // A locker that took the keyboard between the first look and the mapping is under the window now.
        // (Looked at before the focus is ours, so that the look's own focus events mean nothing.)
        if (target_.topmost && KeyboardHeldElsewhere()) {
          std::fprintf(stderr, "Korvane: %s\n", KeyboardHeld().what());
          return WindowEvent::Close();
        }
        // Without a window manager nobody else gives the window the keyboard.
        ErrorTrap trap(dpy_);
        XSetInputFocus(dpy_, window_, RevertToParent, CurrentTime);
      }
      return std::nullopt;
    case FocusIn:
      if (event.xfocus.window == window_ && event.xfocus.detail != NotifyPointer) {
        focused_ = true;
        focus_lost_since_.reset();
      }
      return std::nullopt;
    case FocusOut:
      // The pointer moving between windows, and a grab of our own ending, say nothing of the keyboard.
      if (event.xfocus.window != window_ || !focused_ || event.xfocus.detail == NotifyInferior ||
          event.xfocus.detail == NotifyPointer || event.xfocus.mode == NotifyUngrab)
        return std::nullopt;
      // Another client grabbed the keyboard, as a locker does: the show steps aside at once.
      if (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyWhileGrabbed) return WindowEvent::Close();
      // The focus given to another window: a window manager may first put it back where it thinks it
      // belongs and then give it to the new window (wlroots' Xwayland does), so only a loss that lasts ends
      // the show (CheckFocus).
      if (!focus_lost_since_) focus_lost_since_ = Clock::now();
      return std::nullopt;
    case VisibilityNotify:
      // Only a window of the whole screen's size covers the show whole: a locker's.
      if (event.xvisibility.window == window_ && event.xvisibility.state == VisibilityFullyObscured)
        return WindowEvent::Close();
      return std::nullopt;
    case UnmapNotify:
      if (event.xunmap.window == window_) mapped_ = false;
      return std::nullopt;
    case ConfigureNotify:
      if (event.xconfigure.window == root_ && target_.foreign == None) {
        if (event.xconfigure.width == width_ && event.xconfigure.height == height_) return std::nullopt;
        // The screen changed size: the show, made for the old one, ends rather than leave part uncovered.
        return WindowEvent::Close();
      }
      if (event.xconfigure.window == window_) {
        width_ = event.xconfigure.width;
        height_ = event.xconfigure.height;
      }
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == window_) {
        // The presenter stays: the visible layer still lives in its memory.
        destroyed_ = true;
      }
      break;
    default:
      break;
  }
  return TranslateEvent(event, window_, atoms_);
}

}  // namespace norvello::x11
