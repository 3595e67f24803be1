// The Win32 side of the saver window: a borderless window over the whole virtual screen (every monitor),
// topmost with "/s", its pointer hidden. Whatever ends the program, the destructor gives the screen back.
#pragma once

#include <windows.h>

#include <deque>
#include <memory>
#include <optional>

#include "platform/win32/surface.h"
#include "platform/win32/tick_timer.h"
#include "platform/window.h"

namespace norvello::win32 {

struct WindowTarget {
  bool topmost = false;  // above every other window, also the taskbar
};

class Win32SaverWindow : public SaverWindow {
 public:

  // Creates the window (not yet shown) over the virtual screen; throws std::runtime_error when it cannot.
  explicit Win32SaverWindow(const WindowTarget& target);
  ~Win32SaverWindow() override;
  Win32SaverWindow(const Win32SaverWindow&) = delete;
  Win32SaverWindow& operator=(const Win32SaverWindow&) = delete;

  int32_t Width() const override { return width_; }
  int32_t Height() const override { return height_; }
  int32_t DensityScale() const override;
  Image Snapshot() override;
  void BindVisible(Image& image) override;
  bool Present(const Image& image, const std::vector<Rect>& regions) override;
  void HideCursor() override;
  void EnableTimer(bool enabled) override;
  void Close() override { closing_ = true; }
  bool SendCloseRequest(uint64_t window_number) override;

  // The loop's side.
  HWND hwnd() const { return hwnd_; }
  bool closing() const { return closing_; }
  TickTimer& timer() { return timer_; }
  // Shows the window, in front and with the keyboard.
  void Show();
  // The next event for the logic that the window procedure has queued, if any.
  std::optional<WindowEvent> TakeEvent();

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void Paint();

  WindowTarget target_;
  RECT screen_{};
  int32_t width_ = 0;
  int32_t height_ = 0;
  HWND hwnd_ = nullptr;
  bool destroyed_ = false;
  bool cursor_hidden_ = false;
  bool closing_ = false;
  TickTimer timer_{kTickPeriod};
  std::unique_ptr<DibSurface> surface_;
  Image* bound_ = nullptr;
  std::deque<WindowEvent> events_;
};

}  // namespace norvello::win32
