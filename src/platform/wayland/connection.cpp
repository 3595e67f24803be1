/*
 * Connects to the compositor, binds the globals it announces and keeps a record of each output up
 * to date from the compositor's events. Connecting and Learn happen in the constructor; after
 * that, events reach the static handlers only while Dispatch runs, directly or through
 * DispatchUntil and Roundtrip. Handlers get the Connection or an Output as a raw pointer, so
 * neither may move while its proxies live. A failed read or write sets lost_, and from then on
 * Dispatch and Roundtrip throw.
 */
#include "platform/wayland/connection.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "viewporter-client-protocol.h"
#include "platform/wayland/layer_shell.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace norvello::wayland {

namespace {

void OnGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*,
                const char*, int32_t transform) {
  auto* o = static_cast<Output*>(data);
  // Once xdg-output has given a position it wins, even if the compositor sends this event again
  // later; the transform has no other source and is always taken.
  if (!o->logical_known) {
    o->x = x;
    o->y = y;
  }
  o->transform = transform;
}
void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
  // An output may also announce modes it is not using; only the current one counts.
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  auto* o = static_cast<Output*>(data);
  o->mode_width = width;
  o->mode_height = height;
}
void OnDone(void*, wl_output*) {}
void OnScale(void* data, wl_output*, int32_t factor) { static_cast<Output*>(data)->scale = std::max(factor, 1); }
void OnName(void* data, wl_output*, const char* name) {
  auto* o = static_cast<Output*>(data);
  // Fills the name only while it is empty, whereas OnXdgName overwrites, so the xdg-output name
  // wins whichever comes first.
  if (o->name.empty()) o->name = name;
}
void OnDescription(void*, wl_output*, const char*) {}
// The order follows the protocol's events, and the empty handlers are needed: libwayland aborts on
// an event whose slot is null.
const wl_output_listener kOutputListener = {OnGeometry, OnMode, OnDone, OnScale, OnName, OnDescription};

void OnLogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
  auto* o = static_cast<Output*>(data);
  o->x = x;
  o->y = y;
  o->logical_known = true;
}
void OnLogicalSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
  auto* o = static_cast<Output*>(data);
  o->logical_width = width;
  o->logical_height = height;
}
void OnXdgDone(void*, zxdg_output_v1*) {}
void OnXdgName(void* data, zxdg_output_v1*, const char* name) { static_cast<Output*>(data)->name = name; }
void OnXdgDescription(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kXdgOutputListener = {OnLogicalPosition, OnLogicalSize, OnXdgDone, OnXdgName,
                                                    OnXdgDescription};

// A client that leaves pings unanswered may be treated as hung by the compositor.
void OnPing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kWmBaseListener = {OnPing};

// `data` is the flag on Roundtrip's stack. The callback is destroyed here once it has fired, so
// Roundtrip destroys it only when it gives up.
void OnSynced(void* data, wl_callback* callback, uint32_t) {
  *static_cast<bool*>(data) = true;
  wl_callback_destroy(callback);
}
const wl_callback_listener kSyncListener = {OnSynced};

// Granted to each round trip of Learn separately, not to their sum.
constexpr auto kAnswerTime = std::chrono::seconds(2);

const wl_registry_listener kRegistryListener = {&Connection::OnGlobal, &Connection::OnGlobalRemove};

void OnSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {&Connection::OnSeatCapabilities, OnSeatName};

}  // namespace

// Without a size from xdg-output, the mode is turned first and then divided by the scale: 3840 x
// 2160 with a 90 degree transform and scale 2 gives device 2160 x 3840 and logical 1080 x 1920.
// OnScale keeps the scale at 1 or more, so the division is sound.
OutputGeometry Output::Geometry() const {
  OutputGeometry g;
  g.x = x;
  g.y = y;
  g.device_width = Turned() ? mode_height : mode_width;
  g.device_height = Turned() ? mode_width : mode_height;
  g.scale = scale;
  g.width = logical_width > 0 ? logical_width : g.device_width / scale;
  g.height = logical_height > 0 ? logical_height : g.device_height / scale;
  return g;
}

Connection::Connection() {
  display_ = wl_display_connect(nullptr);
  if (display_ == nullptr) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    throw Unavailable(std::string("cannot connect to the Wayland compositor \"") + (name ? name : "wayland-0") +
                      "\"");
  }
  try {
    Learn();
  } catch (...) {
    // No destructor runs for an object that was never made.
    Release();
    throw;
  }
}

// Each round trip depends on the one before. The first delivers the globals, and OnGlobal binds
// them; the events of those new objects arrive with the second; the xdg-output objects can be made
// only then, and need a third.
void Connection::Learn() {
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistryListener, this);
  // A socket that takes the connection and never answers must not hold the start: the caller then goes
  // on as without a compositor.
  const auto answered = [&] {
    if (Roundtrip(kAnswerTime)) return;
    const char* name = std::getenv("WAYLAND_DISPLAY");
    throw Unavailable(std::string("the Wayland compositor \"") + (name ? name : "wayland-0") +
                      "\" did not answer within " + std::to_string(kAnswerTime.count()) + " s");
  };
  answered();  // the globals
  answered();  // the outputs' modes and scales
  if (xdg_output_manager_ != nullptr) {
    for (auto& o : outputs_) WatchLogical(*o);
    answered();
  }
  started_ = true;
  // Taken after the last round trip, so it holds complete geometries. Entry i belongs to
  // outputs_[i], which stays true because outputs_ no longer grows once started_ is set.
  for (const auto& o : outputs_) at_start_.emplace_back(o->Geometry(), o->transform);

  std::string missing;
  if (compositor_ == nullptr) missing = "wl_compositor";
  else if (shm_ == nullptr) missing = "wl_shm";
  else if (layer_shell_ == nullptr && wm_base_ == nullptr) missing = "a shell (wlr layer shell or xdg-shell)";
  else if (outputs_.empty()) missing = "an output";
  if (!missing.empty()) throw Unavailable("the Wayland compositor offers no " + missing);
}

Connection::~Connection() { Release(); }

// Also runs after a Learn that stopped halfway, hence the null checks. Objects go before the
// registry and the display they depend on, and the flush tries to send the queued destroy requests
// before the socket closes.
void Connection::Release() {
  for (auto& o : outputs_) {
    if (o->xdg_output != nullptr) zxdg_output_v1_destroy(o->xdg_output);
    if (o->output != nullptr) wl_output_destroy(o->output);
  }
  if (viewporter_ != nullptr) wp_viewporter_destroy(viewporter_);
  if (screencopy_ != nullptr) zwlr_screencopy_manager_v1_destroy(screencopy_);
  if (xdg_output_manager_ != nullptr) zxdg_output_manager_v1_destroy(xdg_output_manager_);
  if (wm_base_ != nullptr) xdg_wm_base_destroy(wm_base_);
  if (layer_shell_ != nullptr) zwlr_layer_shell_v1_destroy(layer_shell_);
  if (seat_ != nullptr) wl_seat_destroy(seat_);
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  if (display_ != nullptr) {
    wl_display_flush(display_);
    wl_display_disconnect(display_);
  }
}

std::vector<OutputGeometry> Connection::Geometries() const {
  std::vector<OutputGeometry> all;
  for (const auto& o : outputs_) all.push_back(o->Geometry());
  return all;
}

// An output added or removed is remembered for good, but geometry is compared afresh on each call:
// an output moved from x 0 to 1920 and back counts as unchanged again.
bool Connection::OutputsChanged() const {
  if (outputs_changed_) return true;
  for (size_t i = 0; i < outputs_.size() && i < at_start_.size(); ++i) {
    const OutputGeometry now = outputs_[i]->Geometry(), then = at_start_[i].first;
    if (now.x != then.x || now.y != then.y || now.width != then.width || now.height != then.height ||
        now.device_width != then.device_width || now.device_height != then.device_height ||
        now.scale != then.scale || outputs_[i]->transform != at_start_[i].second)
      return true;
  }
  return false;
}

void Connection::Broke() {
  lost_ = true;
  throw Unavailable("lost the connection to the Wayland compositor");
}

bool Connection::Roundtrip(std::chrono::milliseconds timeout) {
  if (lost_) Broke();
  bool synced = false;
  wl_callback* callback = wl_display_sync(display_);
  wl_callback_add_listener(callback, &kSyncListener, &synced);
  // On a timeout the callback still points at the local `synced`, so it must be destroyed before
  // this returns.
  if (DispatchUntil([&] { return synced; }, timeout)) return true;
  // Its answer, should it come after all, goes to nobody.
  wl_callback_destroy(callback);
  return false;
}

bool Connection::Dispatch(int timeout_ms) {
  if (lost_) Broke();
  // A read can be prepared only while the event queue is empty, so events already queued are
  // handled first. After success, each path must either read or cancel.
  while (wl_display_prepare_read(display_) != 0)
    if (wl_display_dispatch_pending(display_) < 0) Broke();
  // A compositor that reads nothing leaves the rest queued here (EAGAIN): never a wait.
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display_);
    Broke();
  }
  pollfd fd = {wl_display_get_fd(display_), POLLIN, 0};
  const int ready = poll(&fd, 1, timeout_ms);
  // Covers a timeout and also a poll cut short by a signal, which returns early so that the caller
  // can look at its own state.
  if (ready <= 0) {
    wl_display_cancel_read(display_);
    return false;
  }
  if (wl_display_read_events(display_) < 0 || wl_display_dispatch_pending(display_) < 0) Broke();
  return true;
}

// The condition is tested before the clock, so one that already holds succeeds even with a zero
// timeout. What is left is cut to whole milliseconds: with 0.6 ms to go it counts as 0 and gives
// up. Dispatch thus never gets a negative time, which poll would take as forever.
bool Connection::DispatchUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto give_up = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    Dispatch(static_cast<int>(left.count()));
  }
  return true;
}

void Connection::OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                          uint32_t version) {
  auto* c = static_cast<Connection*>(data);
  const std::string_view what = interface;
  // Binds at the lower of the offered version and the highest one handled here: wl_compositor
  // offered at 6 is bound at 4, offered at 3 at 3. Asking for more than is offered is a protocol
  // error, and raising a limit may bring events that the listener has no slot for.
  const auto bind = [&](const wl_interface* iface, uint32_t most) {
    return wl_registry_bind(registry, name, iface, std::min(version, most));
  };
  if (what == wl_compositor_interface.name) {
    c->compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
  } else if (what == wl_shm_interface.name) {
    c->shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
  } else if (what == wl_seat_interface.name) {
    // Only the first seat announced is used.
    if (c->seat_ != nullptr) return;
    // Its capabilities come once, right after the bind: they are kept for whoever asks later.
    c->seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, 5));
    wl_seat_add_listener(c->seat_, &kSeatListener, c);
  } else if (what == zwlr_layer_shell_v1_interface.name) {
    c->layer_shell_ = static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, 4));
  } else if (what == xdg_wm_base_interface.name) {
    c->wm_base_ = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, 2));
    xdg_wm_base_add_listener(c->wm_base_, &kWmBaseListener, c);
  } else if (what == zxdg_output_manager_v1_interface.name) {
    c->xdg_output_manager_ = static_cast<zxdg_output_manager_v1*>(bind(&zxdg_output_manager_v1_interface, 3));
  } else if (what == zwlr_screencopy_manager_v1_interface.name) {
    c->screencopy_version_ = std::min(version, 3u);
    c->screencopy_ = static_cast<zwlr_screencopy_manager_v1*>(bind(&zwlr_screencopy_manager_v1_interface, 3));
  } else if (what == wp_viewporter_interface.name) {
    c->viewporter_ = static_cast<wp_viewporter*>(bind(&wp_viewporter_interface, 1));
  } else if (what == wl_output_interface.name) {
    // A late output is not bound, only noted, so outputs_ and at_start_ keep matching.
    if (c->started_) {
      c->outputs_changed_ = true;
      return;
    }
    // Held by unique_ptr so that the address given to the listener stays valid when the vector
    // grows.
    auto o = std::make_unique<Output>();
    o->global = name;
    o->output = static_cast<wl_output*>(bind(&wl_output_interface, 4));
    wl_output_add_listener(o->output, &kOutputListener, o.get());
    c->outputs_.push_back(std::move(o));
  }
}

// Names cover every kind of global, so only one that matches a known output counts. The Output
// itself stays in the list, which keeps pointers and positions valid.
void Connection::OnGlobalRemove(void* data, wl_registry*, uint32_t name) {
  auto* c = static_cast<Connection*>(data);
  for (const auto& o : c->outputs_)
    if (o->global == name) c->outputs_changed_ = true;
}

void Connection::OnSeatCapabilities(void* data, wl_seat*, uint32_t capabilities) {
  auto* c = static_cast<Connection*>(data);
  c->seat_capabilities_ = capabilities;
  if (c->seat_watcher_) c->seat_watcher_(capabilities);
}

// The capabilities normally arrived during Learn, before anyone could watch, so the stored value
// is replayed at once. Without a seat nothing is called. Later calls come from inside Dispatch.
void Connection::WatchSeat(std::function<void(uint32_t capabilities)> on_change) {
  seat_watcher_ = std::move(on_change);
  if (seat_watcher_ && seat_ != nullptr) seat_watcher_(seat_capabilities_);
}

// Needs xdg_output_manager_ to be bound, which Learn checks before calling.
void Connection::WatchLogical(Output& output) {
  output.xdg_output = zxdg_output_manager_v1_get_xdg_output(xdg_output_manager_, output.output);
  zxdg_output_v1_add_listener(output.xdg_output, &kXdgOutputListener, &output);
}

}  // namespace norvello::wayland
