#include "platform/wayland/saver_window.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "common/pixel_rows.h"
#include "common/show_scale.h"
#include "platform/wayland/layer_shell.h"
#include "platform/wayland/snapshot.h"
#include "common/tile_mask.h"
#include "viewporter-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace norvello::wayland {

// What a buffer lacks is copied in the composition's own tiles, so no pixel the frame left alone is
// copied. What the compositor is told is damaged goes in larger tiles, as each run is a request of its
// own.
using CopyTiles = TileMask<16>;
using DamageTiles = TileMask<32>;

namespace {

// CopyOpaqueRow of every step-th pixel: a less dense output's row.
void CopyOpaqueEvery(uint32_t* to, const uint32_t* from, int32_t count, int32_t step) {
  for (int32_t x = 0; x < count; ++x) to[x] = from[x * step] | 0xFF000000u;
}

}  // namespace

struct WaylandSaverWindow::Surface {
  WaylandSaverWindow* window = nullptr;
  Output* output = nullptr;
  Rect part;  // in the show's pixels
  int32_t step = 1;  // show pixels per buffer pixel each way (Layout::steps)
  wl_surface* surface = nullptr;
  zwlr_layer_surface_v1* layer = nullptr;
  xdg_surface* xdg = nullptr;
  xdg_toplevel* toplevel = nullptr;
  wp_viewport* viewport = nullptr;
  wl_callback* frame = nullptr;  // the last commit's frame is not shown yet
  bool configured = false;
  std::array<std::unique_ptr<ShmBuffer>, 2> buffers;
  // Where each buffer differs from the show's picture, and what changed since the last commit.
  std::array<CopyTiles, 2> stale;
  DamageTiles damage;
  int attached = -1;
};

// The protocol's callbacks, with access to the window.
struct Listeners {
  using Window = WaylandSaverWindow;
  using Surface = WaylandSaverWindow::Surface;

  // Layer surface.
  static void LayerConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t, uint32_t) {
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    static_cast<Surface*>(data)->configured = true;
  }
  static void LayerClosed(void* data, zwlr_layer_surface_v1*) {
    static_cast<Surface*>(data)->window->Queue(WindowEvent::Close());
  }
  static constexpr zwlr_layer_surface_v1_listener kLayer = {LayerConfigure, LayerClosed};

  // Toplevel.
  static void XdgConfigure(void* data, xdg_surface* xdg, uint32_t serial) {
    xdg_surface_ack_configure(xdg, serial);
    static_cast<Surface*>(data)->configured = true;
  }
  static constexpr xdg_surface_listener kXdgSurface = {XdgConfigure};
  static void ToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
  static void ToplevelClose(void* data, xdg_toplevel*) {
    static_cast<Surface*>(data)->window->Queue(WindowEvent::Close());
  }
  static void ToplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
  static void ToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
  static constexpr xdg_toplevel_listener kToplevel = {ToplevelConfigure, ToplevelClose, ToplevelBounds,
                                                      ToplevelCapabilities};

  static void FrameDone(void* data, wl_callback* callback, uint32_t) {
    auto* s = static_cast<Surface*>(data);
    wl_callback_destroy(callback);
    if (s->frame == callback) s->frame = nullptr;
  }
  static constexpr wl_callback_listener kFrame = {FrameDone};

  // Keyboard: any key pressed; the keys already down when the show gets the keyboard do not count.
  static void Keymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); }
  static void KeyboardEnter(void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) {
    auto* w = static_cast<Window*>(data);
    if (surface != nullptr && surface == w->keyboard_probe_) w->probe_entered_ = true;
    else if (w->SurfaceOf(surface) != nullptr) w->keyboard_held_ = true;
  }
  // Over the layer shell the keyboard is the show's alone; another program that takes it (a screen lock
  // that comes during the show) wins, and the show ends rather than stay above it. The last keyboard
  // unplugged leaves too: DeliverEvents tells the two apart.
  static void KeyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface* surface) {
    auto* w = static_cast<Window*>(data);
    if (!w->keyboard_held_ || w->SurfaceOf(surface) == nullptr) return;
    w->keyboard_held_ = false;
    w->keyboard_left_ = true;
  }
  static void Key(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t state) {
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) static_cast<Window*>(data)->Queue(WindowEvent::Key());
  }
  static void Modifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
  static void RepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}
  static constexpr wl_keyboard_listener kKeyboard = {Keymap, KeyboardEnter, KeyboardLeave,
                                                     Key,    Modifiers,     RepeatInfo};

  // Pointer: positions in the show's pixels; the wheel counts as a button, as on X11.
  static void PointerEnter(void* data, wl_pointer* pointer, uint32_t serial, wl_surface* surface,
                           wl_fixed_t sx, wl_fixed_t sy) {
    auto* w = static_cast<Window*>(data);
    w->pointer_serial_ = serial;
    if (w->cursor_hidden_) wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
    w->pointer_surface_ = w->SurfaceOf(surface);
    w->PointerAt(w->pointer_surface_, wl_fixed_to_double(sx), wl_fixed_to_double(sy), true);
  }
  static void PointerLeave(void* data, wl_pointer*, uint32_t, wl_surface*) {
    auto* w = static_cast<Window*>(data);
    w->pointer_surface_ = nullptr;
  }
  static void PointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t sx, wl_fixed_t sy) {
    auto* w = static_cast<Window*>(data);
    w->PointerAt(w->pointer_surface_, wl_fixed_to_double(sx), wl_fixed_to_double(sy), true);
  }
  static void PointerButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t state) {
    if (state != WL_POINTER_BUTTON_STATE_PRESSED) return;
    auto* w = static_cast<Window*>(data);
    w->PointerAt(w->pointer_surface_, w->last_x_, w->last_y_, false);
  }
  static void Axis(void* data, wl_pointer*, uint32_t, uint32_t, wl_fixed_t value) {
    if (value == 0) return;
    auto* w = static_cast<Window*>(data);
    w->PointerAt(w->pointer_surface_, w->last_x_, w->last_y_, false);
  }
  static void PointerFrame(void*, wl_pointer*) {}
  static void AxisSource(void*, wl_pointer*, uint32_t) {}
  static void AxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
  static void AxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
  static void AxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}
  static constexpr wl_pointer_listener kPointer = {PointerEnter, PointerLeave, PointerMotion, PointerButton,
                                                   Axis,         PointerFrame, AxisSource,    AxisStop,
                                                   AxisDiscrete, AxisValue120};

  // Touch: a finger down is a button.
  static void TouchDown(void* data, wl_touch*, uint32_t, uint32_t, wl_surface* surface, int32_t, wl_fixed_t x,
                        wl_fixed_t y) {
    auto* w = static_cast<Window*>(data);
    w->last_x_ = wl_fixed_to_double(x);
    w->last_y_ = wl_fixed_to_double(y);
    w->PointerAt(w->SurfaceOf(surface), w->last_x_, w->last_y_, false);
  }
  static void TouchUp(void*, wl_touch*, uint32_t, uint32_t, int32_t) {}
  static void TouchMotion(void*, wl_touch*, uint32_t, int32_t, wl_fixed_t, wl_fixed_t) {}
  static void TouchFrame(void*, wl_touch*) {}
  static void TouchCancel(void*, wl_touch*) {}
  static void TouchShape(void*, wl_touch*, int32_t, wl_fixed_t, wl_fixed_t) {}
  static void TouchOrientation(void*, wl_touch*, int32_t, wl_fixed_t) {}
  static constexpr wl_touch_listener kTouch = {TouchDown,   TouchUp,    TouchMotion,     TouchFrame,
                                               TouchCancel, TouchShape, TouchOrientation};
};

WaylandSaverWindow::WaylandSaverWindow(Connection& connection, bool topmost, CloseRequest close_request)
    : connection_(connection), topmost_(topmost), close_request_(std::move(close_request)) {
  layout_ = LayOut(connection_.Geometries(), connection_.viewporter() != nullptr);
  timer_fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
  if (timer_fd_ < 0) throw std::runtime_error("cannot make the show's timer");
  connection_.WatchSeat([this](uint32_t capabilities) { SeatChanged(capabilities); });
}

WaylandSaverWindow::~WaylandSaverWindow() {
  connection_.WatchSeat(nullptr);
  for (auto& s : surfaces_) {
    if (s->frame != nullptr) wl_callback_destroy(s->frame);
    if (s->viewport != nullptr) wp_viewport_destroy(s->viewport);
    if (s->layer != nullptr) zwlr_layer_surface_v1_destroy(s->layer);
    if (s->toplevel != nullptr) xdg_toplevel_destroy(s->toplevel);
    if (s->xdg != nullptr) xdg_surface_destroy(s->xdg);
    if (s->surface != nullptr) wl_surface_destroy(s->surface);
  }
  SeatChanged(0);
  // The compositor has taken the surfaces down once it answers: the desktop is back before we go on. One
  // that does not answer (stopped, hung) is not waited for long; one that is gone needs no answer.
  try {
    connection_.Roundtrip(std::chrono::seconds(1));
  } catch (const Unavailable&) {
  }
  surfaces_.clear();  // the buffers, after the surfaces that showed them
  if (timer_fd_ >= 0) close(timer_fd_);
}

int32_t WaylandSaverWindow::DensityScale() const { return ScaleForDpi(kOrdinaryDpi * layout_.scale); }

Image WaylandSaverWindow::Snapshot() {
  wayland::Snapshot shot = TakeSnapshot(connection_, layout_);
  for (const std::string& note : shot.notes) std::fprintf(stderr, "Korvane: %s\n", note.c_str());
  return std::move(shot.picture);
}

bool WaylandSaverWindow::Present(const Image& image, const std::vector<Rect>& regions) {
  source_ = &image;
  for (auto& s : surfaces_) {
    for (const Rect& r : regions) {
      Rect local = Intersect(r, s->part);
      if (local.Empty()) continue;
      local = BufferRect({local.Left - s->part.Left, local.Top - s->part.Top, local.Right - s->part.Left,
                          local.Bottom - s->part.Top},
                         s->step);
      if (local.Empty()) continue;
      s->stale[0].Mark(local);
      s->stale[1].Mark(local);
      s->damage.Mark(local);
    }
  }
  if (!first_shown_) {
    // As on X11, the first frame is on the screen when Present returns, so that whoever measures the
    // start-up, or looks, sees the show and not the desktop of a moment before. The frames to come wait
    // for the tick.
    first_shown_ = true;
    CommitFrames();
    // The other buffers are brought up to date while the compositor draws, rather than whole in a tick.
    for (auto& s : surfaces_)
      if (s->attached >= 0) Fill(*s, 1 - s->attached);
    const auto shown = [&] {
      for (const auto& s : surfaces_)
        if (s->frame != nullptr) return false;
      return true;
    };
    connection_.DispatchUntil(shown, std::chrono::seconds(1));
  }
  return true;
}

void WaylandSaverWindow::HideCursor() {
  cursor_hidden_ = true;
  if (pointer_ != nullptr && pointer_surface_ != nullptr)
    wl_pointer_set_cursor(pointer_, pointer_serial_, nullptr, 0, 0);
}

void WaylandSaverWindow::EnableTimer(bool enabled) {
  timer_enabled_ = enabled;
  itimerspec spec{};
  if (enabled) {
    spec.it_interval.tv_nsec = std::chrono::nanoseconds(kTickPeriod).count();
    spec.it_value = spec.it_interval;
  }
  timerfd_settime(timer_fd_, 0, &spec, nullptr);
}

bool WaylandSaverWindow::SendCloseRequest(uint64_t window_number) {
  return close_request_ ? close_request_(window_number) : false;
}

bool WaylandSaverWindow::KeyboardHeldElsewhere() {
  if (!topmost_ || connection_.layer_shell() == nullptr || keyboard_ == nullptr) return false;
  ShmBuffer pixel(connection_.shm(), 1, 1, WL_SHM_FORMAT_ARGB8888);
  pixel.Row(0)[0] = 0;  // fully transparent: nothing of it shows
  Surface probe;
  probe.window = this;
  probe.surface = keyboard_probe_ = wl_compositor_create_surface(connection_.compositor());
  probe.layer = zwlr_layer_shell_v1_get_layer_surface(connection_.layer_shell(), probe.surface, nullptr,
                                                      ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, kApplicationId);
  zwlr_layer_surface_v1_set_size(probe.layer, 1, 1);
  zwlr_layer_surface_v1_set_anchor(probe.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
  zwlr_layer_surface_v1_set_keyboard_interactivity(probe.layer, 1);
  zwlr_layer_surface_v1_add_listener(probe.layer, &Listeners::kLayer, &probe);
  wl_surface_commit(probe.surface);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  const auto left = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  };
  if (connection_.DispatchUntil([&] { return probe.configured; }, left())) {
    wl_surface_attach(probe.surface, pixel.get(), 0, 0);
    wl_surface_damage_buffer(probe.surface, 0, 0, 1, 1);
    wl_surface_commit(probe.surface);
    connection_.DispatchUntil([&] { return probe_entered_; }, left());
  }
  zwlr_layer_surface_v1_destroy(probe.layer);
  wl_surface_destroy(probe.surface);
  keyboard_probe_ = nullptr;
  connection_.Roundtrip(std::chrono::seconds(1));
  // What came meanwhile (a key held at the start, a close of the probe) is not the show's.
  events_.clear();
  return !probe_entered_;
}

void WaylandSaverWindow::Map() {
  const auto& outputs = connection_.outputs();
  const bool layered = connection_.layer_shell() != nullptr && (topmost_ || connection_.wm_base() == nullptr);
  layered_ = layered;
  for (size_t i = 0; i < outputs.size(); ++i) {
    auto s = std::make_unique<Surface>();
    s->window = this;
    s->output = outputs[i].get();
    s->part = layout_.parts[i];
    s->step = layout_.steps[i];
    const OutputGeometry g = s->output->Geometry();
    const int32_t width = s->part.Width() / s->step, height = s->part.Height() / s->step;
    for (auto& b : s->buffers) b = std::make_unique<ShmBuffer>(connection_.shm(), width, height);
    const Rect all{0, 0, width, height};
    for (CopyTiles& mask : s->stale) {
      mask.Reset(all);
      mask.MarkAll();
    }
    s->damage.Reset(all);
    s->damage.MarkAll();

    s->surface = wl_compositor_create_surface(connection_.compositor());
    if (layout_.integer_scale) {
      wl_surface_set_buffer_scale(s->surface, static_cast<int32_t>(layout_.scale) / s->step);
    } else if (connection_.viewporter() != nullptr) {
      s->viewport = wp_viewporter_get_viewport(connection_.viewporter(), s->surface);
      wp_viewport_set_destination(s->viewport, std::max(g.width, 1), std::max(g.height, 1));
    }
    wl_region* opaque = wl_compositor_create_region(connection_.compositor());
    wl_region_add(opaque, 0, 0, std::max(g.width, 1), std::max(g.height, 1));
    wl_surface_set_opaque_region(s->surface, opaque);
    wl_region_destroy(opaque);
    if (layered) {
      s->layer = zwlr_layer_shell_v1_get_layer_surface(connection_.layer_shell(), s->surface, s->output->output,
                                                       ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, kApplicationId);
      zwlr_layer_surface_v1_set_anchor(s->layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                     ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                     ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                     ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
      zwlr_layer_surface_v1_set_exclusive_zone(s->layer, -1);
      // The keyboard on one output is enough; the others would take it from each other.
      zwlr_layer_surface_v1_set_keyboard_interactivity(s->layer, i == 0 ? 1 : 0);
      zwlr_layer_surface_v1_add_listener(s->layer, &Listeners::kLayer, s.get());
    } else {
      s->xdg = xdg_wm_base_get_xdg_surface(connection_.wm_base(), s->surface);
      xdg_surface_add_listener(s->xdg, &Listeners::kXdgSurface, s.get());
      s->toplevel = xdg_surface_get_toplevel(s->xdg);
      xdg_toplevel_add_listener(s->toplevel, &Listeners::kToplevel, s.get());
      xdg_toplevel_set_title(s->toplevel, kWindowCaption);
      xdg_toplevel_set_app_id(s->toplevel, kApplicationId);
      xdg_toplevel_set_fullscreen(s->toplevel, s->output->output);
    }
    wl_surface_commit(s->surface);
    surfaces_.push_back(std::move(s));
  }
  const auto unplaced = [&]() -> Surface* {
    for (auto& s : surfaces_)
      if (!s->configured) return s.get();
    return nullptr;
  };
  connection_.DispatchUntil([&] { return unplaced() == nullptr; }, std::chrono::seconds(5));
  if (Surface* s = unplaced())
    throw std::runtime_error("the Wayland compositor did not place the show on " +
                             (s->output->name.empty() ? std::string("an output") : s->output->name));
}

void WaylandSaverWindow::DeliverEvents(WindowClient& client) {
  if (connection_.OutputsChanged() && !outputs_reported_) {
    // The layout the show covers is gone: the show ends rather than leave an output uncovered.
    outputs_reported_ = true;
    Queue(WindowEvent::Close());
  }
  if (keyboard_left_) {
    // The seat has dropped the keyboard in the same breath when it was unplugged; else another program
    // has it.
    keyboard_left_ = false;
    if (keyboard_ != nullptr && layered_ && topmost_) Queue(WindowEvent::Close());
  }
  for (size_t i = 0; i < events_.size() && !closing_; ++i) client.OnEvent(*this, events_[i]);
  events_.clear();
}

void WaylandSaverWindow::CommitFrames() {
  if (source_ == nullptr) return;
  for (auto& s : surfaces_) Commit(*s);
}

void WaylandSaverWindow::Commit(Surface& s) {
  if (!s.configured || s.frame != nullptr) return;
  int pick = -1;
  for (int b = 0; b < 2; ++b)
    if (!s.buffers[b]->Busy()) {
      pick = b;
      if (b != s.attached) break;  // the other buffer, so the one on the screen stays whole
    }
  if (pick < 0) return;  // both held: the changes wait for a release
  if (s.damage.Empty() && pick == s.attached) return;
  Fill(s, pick);
  ShmBuffer& buffer = *s.buffers[pick];
  wl_surface_attach(s.surface, buffer.get(), 0, 0);
  s.damage.ForEachRun(
      [&](const Rect& r) { wl_surface_damage_buffer(s.surface, r.Left, r.Top, r.Width(), r.Height()); });
  s.damage.Clear();
  s.frame = wl_surface_frame(s.surface);
  wl_callback_add_listener(s.frame, &Listeners::kFrame, &s);
  wl_surface_commit(s.surface);
  buffer.Attached();
  s.attached = pick;
}

void WaylandSaverWindow::Fill(Surface& s, int b) {
  ShmBuffer& buffer = *s.buffers[b];
  const Image& image = *source_;
  // The unused byte is set: some compositors (weston 10's pixman renderer) read it as alpha and would
  // show a zero as black.
  const int32_t k = s.step;
  s.stale[b].ForEachRun([&](const Rect& r) {
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
      const uint32_t* from = image.Row(s.part.Top + y * k) + s.part.Left;
      uint32_t* to = buffer.Row(y);
      if (k == 1) CopyOpaqueRow(to + r.Left, from + r.Left, r.Width());
      else CopyOpaqueEvery(to + r.Left, from + r.Left * k, r.Width(), k);
    }
  });
  s.stale[b].Clear();
}

namespace {

// Takes a device of the seat when the seat has it, and lets it go when the seat has lost it.
template <class Device, class Listener>
void FollowDevice(bool present, Device*& device, wl_seat* seat, Device* (*get)(wl_seat*),
                  int (*listen)(Device*, const Listener*, void*), void (*release)(Device*),
                  const Listener* listener, void* data) {
  if (!present) {
    if (device != nullptr) release(device);
    device = nullptr;
  } else if (device == nullptr) {
    device = get(seat);
    listen(device, listener, data);
  }
}

}  // namespace

void WaylandSaverWindow::SeatChanged(uint32_t capabilities) {
  wl_seat* seat = connection_.seat();
  FollowDevice(capabilities & WL_SEAT_CAPABILITY_KEYBOARD, keyboard_, seat, wl_seat_get_keyboard,
               wl_keyboard_add_listener, wl_keyboard_release, &Listeners::kKeyboard, this);
  FollowDevice(capabilities & WL_SEAT_CAPABILITY_POINTER, pointer_, seat, wl_seat_get_pointer,
               wl_pointer_add_listener, wl_pointer_release, &Listeners::kPointer, this);
  FollowDevice(capabilities & WL_SEAT_CAPABILITY_TOUCH, touch_, seat, wl_seat_get_touch, wl_touch_add_listener,
               wl_touch_release, &Listeners::kTouch, this);
  if (pointer_ == nullptr) pointer_surface_ = nullptr;
}

WaylandSaverWindow::Surface* WaylandSaverWindow::SurfaceOf(wl_surface* surface) const {
  for (const auto& s : surfaces_)
    if (s->surface == surface) return s.get();
  return nullptr;
}

void WaylandSaverWindow::PointerAt(Surface* s, double sx, double sy, bool motion) {
  last_x_ = sx;
  last_y_ = sy;
  // A position off our surfaces means nothing to the mouse rule; a button anywhere still ends the show.
  if (motion && s == nullptr) return;
  const int32_t x = s ? s->part.Left + static_cast<int32_t>(std::floor(sx * layout_.scale)) : 0;
  const int32_t y = s ? s->part.Top + static_cast<int32_t>(std::floor(sy * layout_.scale)) : 0;
  Queue(motion ? WindowEvent::Motion(x, y) : WindowEvent::Button(x, y));
}

}  // namespace norvello::wayland
