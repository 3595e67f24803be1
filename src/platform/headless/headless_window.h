// The in-memory backend: a screen that is an Image, scripted events, every presented frame kept. The
// default backend of the unit tests; it drives a WindowClient the way the X11 backend does.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/image.h"
#include "platform/window.h"

namespace norvello {

// One step of a script: a timer period or an event.
struct HeadlessStep {
  bool timer = true;
  WindowEvent event;

  static HeadlessStep Timer() { return {}; }
  static HeadlessStep Event(WindowEvent e) { return {false, e}; }
  static HeadlessStep Key() { return Event(WindowEvent::Key()); }
  static HeadlessStep Button(int32_t x, int32_t y) { return Event(WindowEvent::Button(x, y)); }
  static HeadlessStep Motion(int32_t x, int32_t y) { return Event(WindowEvent::Motion(x, y)); }
};

class HeadlessWindow : public SaverWindow {
 public:
  // `screen` is what the screen shows before the window appears; the window covers all of it. With
  // `keep_history` every presented screen and every call are kept (for tests); a long recording keeps
  // neither, so that its memory does not grow with its length.
  explicit HeadlessWindow(Image screen, bool keep_history = true);

  int32_t Width() const override { return screen_.Width(); }
  int32_t Height() const override { return screen_.Height(); }
  int32_t DensityScale() const override { return density_scale_; }
  Image Snapshot() override;
  void BindVisible(Image& image) override;
  bool Present(const Image& image, const std::vector<Rect>& regions) override;
  void HideCursor() override;
  void EnableTimer(bool enabled) override;
  void Close() override;
  bool SendCloseRequest(uint64_t window_number) override;

  // The density the window's screen reports (1 unless set).
  void SetDensityScale(int32_t scale) { density_scale_ = scale; }
  // A window that close requests can reach.
  void AddWindow(uint64_t number) { windows_.insert(number); }
  // A new size, as the owner of a hack's window would set it: the screen keeps its top-left part.
  void Resize(int32_t width, int32_t height);
  // The window is gone without a word (destroyed before its events were watched): presenting fails.
  void Vanish() { gone_ = true; }

  struct Frame {
    std::vector<Rect> regions;
    Image screen;  // the whole screen after this present
  };

  const Image& screen() const { return screen_; }
  const std::vector<Frame>& frames() const { return frames_; }
  bool cursor_hidden() const { return cursor_hidden_; }
  bool timer_enabled() const { return timer_enabled_; }
  bool closing() const { return closing_; }
  // Close requests delivered, by window number.
  const std::vector<uint64_t>& close_requests() const { return close_requests_; }
  // Every call the client made, in order, when the history is kept ("Snapshot", "BindVisible", "Present", "HideCursor",
  // "EnableTimer(1)", "Close", "SendCloseRequest(n)"); a test's show may add its own entries.
  std::vector<std::string>& log() { return log_; }
  // Where a bound image's pixels live.
  const uint32_t* memory() const { return memory_.data(); }

 private:
  Image screen_;
  void Log(std::string call);

  bool keep_history_;
  std::vector<uint32_t> memory_;
  int32_t memory_stride_ = 0;
  std::vector<Frame> frames_;
  std::set<uint64_t> windows_;
  std::vector<uint64_t> close_requests_;
  std::vector<std::string> log_;
  bool cursor_hidden_ = false;
  bool timer_enabled_ = false;
  bool closing_ = false;
  bool gone_ = false;
  int32_t density_scale_ = 1;
};

// Runs the client as a backend does: OnShow, then the script's steps in turn (a timer step does nothing
// while the timer is off; a resize step resizes the window first) until the client closes the window or
// the script ends, then OnClose. `after_step`, when given, sees the window after each step. Returns the
// number of steps taken.
size_t RunScript(HeadlessWindow& window, WindowClient& client, const std::vector<HeadlessStep>& script,
                 const std::function<void(const HeadlessWindow&)>& after_step = {});

// The same for `timer_steps` timer periods and no events.
size_t RunTimer(HeadlessWindow& window, WindowClient& client, int64_t timer_steps,
                const std::function<void(const HeadlessWindow&)>& after_step = {});

}  // namespace norvello
