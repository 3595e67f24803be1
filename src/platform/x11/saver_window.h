// The X11 side of the saver window: a borderless full-screen window of our own, or a screen-saver
// daemon's window that a hack draws into. Whatever ends the program, the destructor gives the screen back.
//
// The topmost window is a guest in the session: it takes the keyboard's focus, never a grab, so that a
// screen locker can always take keyboard and pointer. The show ends when the keyboard goes to another
// client (a locker's grab, or a new focus), when a window covers it whole, and when the screen changes
// size; it does not start while another client holds the keyboard.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/window.h"
#include "platform/x11/display.h"
#include "platform/x11/events.h"
#include "platform/x11/presenter.h"

namespace norvello::x11 {

struct WindowTarget {
  Window foreign = None;  // a hack's window to draw into; None: a window of our own
  bool topmost = false;   // own window: override-redirect above everything, with the keyboard's focus
};

class X11SaverWindow : public SaverWindow {
 public:
  using Clock = std::chrono::steady_clock;
  // How long the focus may be elsewhere before the show gives way: long enough for a window manager to
  // finish moving it to the new window, short enough that no one types into another window for long.
  static constexpr std::chrono::milliseconds kFocusGrace{250};

  // Creates our window (not yet mapped), or takes the hack's window; throws when that window is unknown.
  X11SaverWindow(XDisplay& display, const WindowTarget& target);
  ~X11SaverWindow() override;
  X11SaverWindow(const X11SaverWindow&) = delete;
  X11SaverWindow& operator=(const X11SaverWindow&) = delete;

  int32_t Width() const override { return width_; }
  int32_t Height() const override { return height_; }
  int32_t DensityScale() const override { return density_scale_; }
  Image Snapshot() override;
  void BindVisible(Image& image) override;
  bool Present(const Image& image, const std::vector<Rect>& regions) override;
  void HideCursor() override;
  void EnableTimer(bool enabled) override;
  void Close() override { closing_ = true; }
  bool SendCloseRequest(uint64_t window_number) override;

  // The loop's side.
  Display* dpy() const { return dpy_; }
  Window id() const { return window_; }
  bool OnRoot() const { return window_ == root_; }
  bool closing() const { return closing_; }
  bool timer_enabled() const { return timer_enabled_; }
  Clock::time_point next_tick() const { return next_tick_; }
  // The deadline after a tick; a late tick is not made up for.
  void ScheduleNextTick(Clock::time_point now);
  // Before the logic is called again: every frame presented has been read by the server, so the logic
  // may draw into the visible layer. False when the server refused one (the window is gone).
  bool SettleFrames() { return presenter_ ? presenter_->Settle() : true; }
  // Shows our window (a hack's window is already shown).
  void Map();
  // Handles what belongs to the window itself (exposure, mapping, size, destruction); gives the event the
  // logic should see, if any.
  std::optional<WindowEvent> Handle(const XEvent& event);
  // The end of the show when the keyboard's focus went to another window longer than kFocusGrace ago.
  std::optional<WindowEvent> CheckFocus(Clock::time_point now) const;
  // A hack's last word before a signal ends the process without its destructors: a daemon's window
  // needs nothing back (its owner unmaps or destroys it, and the server frees what our connection held
  // when it closes), the bare root gets its background back (one round trip).
  void LeaveForeignWindow();

 private:
  void CreateOwnWindow();
  // True when another client holds the keyboard now (a grab of our own, let go at once, tells).
  bool KeyboardHeldElsewhere();

  Display* dpy_;
  WindowTarget target_;
  Window root_ = None;
  Window window_ = None;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t density_scale_ = 1;  // of the window's screen, read once
  EventAtoms atoms_;
  std::unique_ptr<Presenter> presenter_;
  Image* bound_ = nullptr;
  Cursor empty_cursor_ = None;
  bool shm_ok_ = false;
  bool mapped_ = false;
  bool destroyed_ = false;
  bool focused_ = false;  // the keyboard's focus came to the window
  std::optional<Clock::time_point> focus_lost_since_;  // the focus is elsewhere, since then
  bool closing_ = false;
  bool timer_enabled_ = false;
  Clock::time_point next_tick_{};
};

}  // namespace norvello::x11
