// The connection to the compositor: the globals the show binds, and one plain struct per output. A
// registry listener binds what it knows; everything else is left alone.
#pragma once

#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/wayland/layout.h"

struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct zwlr_layer_shell_v1;
struct zwlr_screencopy_manager_v1;
struct xdg_wm_base;
struct wp_viewporter;

namespace norvello::wayland {

// No compositor to speak to, or one that lacks what the show needs; the message says which.
class Unavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Output {
  uint32_t global = 0;  // the registry's name for it
  wl_output* output = nullptr;
  zxdg_output_v1* xdg_output = nullptr;
  std::string name;  // "HEADLESS-1", "DP-2": from xdg-output, for messages
  int32_t x = 0, y = 0;                    // logical position: xdg-output's, else wl_output's
  int32_t logical_width = 0, logical_height = 0;  // xdg-output's; 0: the mode over the scale
  int32_t mode_width = 0, mode_height = 0;  // the current mode, as the output scans it out
  int32_t scale = 1;
  int32_t transform = 0;  // WL_OUTPUT_TRANSFORM_*: how the output's pixels are turned from the desktop's
  bool logical_known = false;  // xdg-output gave the logical position

  // A transform of 90 or 270 degrees: the mode's sides swap on the desktop.
  bool Turned() const { return (transform & 1) != 0; }
  OutputGeometry Geometry() const;
};

class Connection {
 public:
  // Connects to the compositor that WAYLAND_DISPLAY names and learns its globals and outputs; throws
  // Unavailable when there is none, it does not answer within 2 s, or it lacks what the show needs.
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  wl_display* display() const { return display_; }
  wl_compositor* compositor() const { return compositor_; }
  wl_shm* shm() const { return shm_; }
  wl_seat* seat() const { return seat_; }
  zwlr_layer_shell_v1* layer_shell() const { return layer_shell_; }
  xdg_wm_base* wm_base() const { return wm_base_; }
  zwlr_screencopy_manager_v1* screencopy() const { return screencopy_; }
  uint32_t screencopy_version() const { return screencopy_version_; }
  wp_viewporter* viewporter() const { return viewporter_; }
  const std::vector<std::unique_ptr<Output>>& outputs() const { return outputs_; }
  std::vector<OutputGeometry> Geometries() const;  // in the order of outputs()

  // `on_change` gets the seat's capabilities (WL_SEAT_CAPABILITY_*): at once, and again whenever its
  // devices come or go. Empty: nobody is told.
  void WatchSeat(std::function<void(uint32_t capabilities)> on_change);

  // An output came or went after the start, or one's mode, scale, transform or place changed.
  bool OutputsChanged() const;
  // The compositor is gone: a read or a write of its connection failed.
  bool Lost() const { return lost_; }
  // One round trip, or false when the compositor has not answered within `timeout`; throws Unavailable
  // when the connection is broken.
  bool Roundtrip(std::chrono::milliseconds timeout);
  // Sends what is queued, then waits at most `timeout_ms` for events and handles those that came; throws
  // Unavailable when the connection is broken. False when nothing came in time.
  bool Dispatch(int timeout_ms);
  // Handles events until `done` holds or `timeout` has passed; returns `done()`.
  bool DispatchUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

 // The registry's listener.
  static void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version);
  static void OnGlobalRemove(void* data, wl_registry* registry, uint32_t name);
  static void OnSeatCapabilities(void* data, wl_seat* seat, uint32_t capabilities);

 private:
  // The constructor's work after the connection is made: the globals, the outputs, what is missing.
  void Learn();
  // Destroys everything bound and disconnects.
  void Release();
  void WatchLogical(Output& output);
  [[noreturn]] void Broke();

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwlr_layer_shell_v1* layer_shell_ = nullptr;
  xdg_wm_base* wm_base_ = nullptr;
  zxdg_output_manager_v1* xdg_output_manager_ = nullptr;
  zwlr_screencopy_manager_v1* screencopy_ = nullptr;
  uint32_t screencopy_version_ = 0;
  wp_viewporter* viewporter_ = nullptr;
  uint32_t seat_capabilities_ = 0;
  std::function<void(uint32_t)> seat_watcher_;
  std::vector<std::unique_ptr<Output>> outputs_;
  bool started_ = false;  // the first outputs are known; later ones change the layout
  bool outputs_changed_ = false;
  bool lost_ = false;
  std::vector<std::pair<OutputGeometry, int32_t>> at_start_;  // each output's geometry and transform
};

}  // namespace norvello::wayland
