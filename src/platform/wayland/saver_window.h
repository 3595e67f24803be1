// The show on a Wayland compositor: one surface per output, each showing its part of one picture over the
// outputs' layout. With "/s" a layer-shell overlay (above every window and panel, the keyboard its own);
// otherwise, or where there is no layer shell, a fullscreen xdg toplevel. Frames are copied into two
// shared-memory buffers per output, never into one the compositor still holds; the destructor destroys
// every surface, so the desktop is back at once.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/wayland/connection.h"
#include "platform/wayland/layout.h"
#include "platform/wayland/shm_buffer.h"
#include "platform/window.h"

struct wl_keyboard;
struct wl_pointer;
struct wl_touch;
struct zwlr_layer_surface_v1;
struct xdg_surface;
struct xdg_toplevel;
struct wp_viewport;

namespace norvello::wayland {

class WaylandSaverWindow : public SaverWindow {
 public:
  // Sends the close request of SendCloseRequest, where another window system can (Wayland has no
  // window numbers); may be empty.
  using CloseRequest = std::function<bool(uint64_t window_number)>;

  WaylandSaverWindow(Connection& connection, bool topmost, CloseRequest close_request);
  ~WaylandSaverWindow() override;
  WaylandSaverWindow(const WaylandSaverWindow&) = delete;
  WaylandSaverWindow& operator=(const WaylandSaverWindow&) = delete;

  int32_t Width() const override { return layout_.width; }
  int32_t Height() const override { return layout_.height; }
  int32_t DensityScale() const override;
  Image Snapshot() override;
  // The show keeps its own visible layer: each output's buffers take copies of its changed parts.
  void BindVisible(Image&) override {}
  bool Present(const Image& image, const std::vector<Rect>& regions) override;
  void HideCursor() override;
  void EnableTimer(bool enabled) override;
  void Close() override { closing_ = true; }
  bool SendCloseRequest(uint64_t window_number) override;

  // The loop's side.
  Connection& connection() { return connection_; }
  const Layout& layout() const { return layout_; }
  int timer_fd() const { return timer_fd_; }
  bool timer_enabled() const { return timer_enabled_; }
  bool closing() const { return closing_; }
  // With "/s" over the layer shell, before the snapshot: whether another program holds the keyboard and
  // keeps it from the show (a screen lock). A tiny transparent overlay asks for the keyboard and waits a
  // second at most for it; false when it comes, or when the seat has no keyboard to ask for.
  bool KeyboardHeldElsewhere();
  // Makes the surfaces and waits until the compositor has placed every one; throws when it does not.
  void Map();
  // Hands the input and the window's own news that arrived to `client`, in order.
  void DeliverEvents(WindowClient& client);
  // Puts what was presented since the last commit on each output that can take a frame now: a buffer
  // free and the previous frame shown. Called once a tick, so at most one commit a tick (the first
  // frame's is made, and waited for, by Present).
  void CommitFrames();

  struct Surface;

 private:
  friend struct Listeners;
  void Queue(const WindowEvent& e) { events_.push_back(e); }
  Surface* SurfaceOf(wl_surface* surface) const;
  void PointerAt(Surface* s, double sx, double sy, bool motion);
  // Takes the devices the seat has now and lets go of those it lost.
  void SeatChanged(uint32_t capabilities);
  void Commit(Surface& s);
  // Copies into buffer `b` of `s` what it lacks of the show's picture; it must not be held.
  void Fill(Surface& s, int b);

  Connection& connection_;
  bool topmost_;
  CloseRequest close_request_;
  Layout layout_;
  std::vector<std::unique_ptr<Surface>> surfaces_;
  const Image* source_ = nullptr;  // the show's visible layer, from its last Present
  std::vector<WindowEvent> events_;
  wl_keyboard* keyboard_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  wl_touch* touch_ = nullptr;
  uint32_t pointer_serial_ = 0;  // the last enter, for the cursor
  double last_x_ = 0, last_y_ = 0;  // the pointer's last position on its surface, in logical pixels
  Surface* pointer_surface_ = nullptr;  // the surface the pointer is over; null when it is over none
  bool cursor_hidden_ = false;
  bool layered_ = false;  // the show's surfaces are layer-shell overlays
  bool keyboard_held_ = false;  // the keyboard entered one of the show's surfaces and has not left
  bool keyboard_left_ = false;  // it left since the last DeliverEvents
  wl_surface* keyboard_probe_ = nullptr;  // KeyboardHeldElsewhere's surface, while it asks
  bool probe_entered_ = false;  // the keyboard came to it
  int timer_fd_ = -1;
  bool timer_enabled_ = false;
  bool closing_ = false;
  bool outputs_reported_ = false;
  bool first_shown_ = false;  // the first frame has been committed and shown
};

}  // namespace norvello::wayland
