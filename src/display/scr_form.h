// TScrForm: the saver window's logic, the same on every window system. A backend (platform/) owns the
// loop and calls it one event at a time; it never sleeps and never waits.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/image.h"
#include "platform/window.h"

namespace norvello {

// What the window needs of a show: Show itself in the program, a stand-in in tests.
class ShowPort {
 public:
  virtual ~ShowPort() = default;
  virtual void Start(Image snapshot, uint64_t seed) = 0;
  // Throws FrameFileError when the frame files cannot be loaded, anything else for a failed tick. Once
  // the first tick (the set-up tick) has failed, the show cannot go on.
  virtual void Tick() = 0;
  virtual Image& Visible() = 0;
  // The background: the snapshot with its white lightened and the craters stamped since.
  virtual const Image& Background() const = 0;
  virtual const std::vector<Rect>& Changed() const = 0;
};

// Makes a show: its world's start-up (settings read, lists created). Called once before the window
// exists, and again when a hack's window changes size.
using ShowFactory = std::function<std::unique_ptr<ShowPort>()>;

struct ScrFormOptions {
  std::optional<std::string> argument1;  // "/s", or the number of a window to notify at the end
  bool hack_mode = false;                // drawing into a screen-saver daemon's window
  std::optional<uint64_t> seed;          // replay; otherwise `clock_seed` gives one per show
};

class TScrForm : public WindowClient {
 public:
  // Runs the world's start-up through `make_show`. Errors of ticks are reported on `errors`.
  TScrForm(ScrFormOptions options, ShowFactory make_show, std::function<uint64_t()> clock_seed,
           std::ostream& errors);

  // The "/s" test at form creation: the window stays above every other one, keyboard and pointer grabbed.
  bool Topmost() const { return topmost_; }
  bool HackMode() const { return options_.hack_mode; }

  // 0 for every normal end; 1 when the show could not go on (its set-up tick failed), with ExitMessage.
  int ExitCode() const { return exit_code_; }
  const std::string& ExitMessage() const { return exit_message_; }

  int32_t MouseStartX() const { return mouse_start_x_; }
  int32_t MouseStartY() const { return mouse_start_y_; }
  ShowPort& show() { return *show_; }

  // WindowClient.
  void OnShow(SaverWindow& window) override { FormShow(window); }
  void OnTimer(SaverWindow& window) override { ScrTimerTimer(window); }
  void OnEvent(SaverWindow& window, const WindowEvent& event) override;
  void OnClose(SaverWindow& window) override { FormClose(window); }

  void FormShow(SaverWindow& window);
  void ScrTimerTimer(SaverWindow& window);
  void FormKeyDown(SaverWindow& window);
  void FormMouseDown(SaverWindow& window);
  void FormMouseMove(SaverWindow& window, int32_t x, int32_t y);
  // The close notification: a whole-number argument 1 names the window that is asked to close.
  void FormClose(SaverWindow& window);

 private:
  // `kept`: a background whose pixels the new one keeps where the two overlap.
  void StartShow(SaverWindow& window, ShowPort& show, const Image* kept = nullptr);
  void EndWithError(SaverWindow& window, const char* message);

  ScrFormOptions options_;
  ShowFactory make_show_;
  std::function<uint64_t()> clock_seed_;
  std::ostream& errors_;
  std::unique_ptr<ShowPort> show_;
  bool topmost_ = false;
  bool closed_ = false;
  bool setup_pending_ = true;  // the show's next tick is its set-up tick
  int32_t shown_width_ = 0;
  int32_t shown_height_ = 0;
  int32_t mouse_start_x_ = -1;  // -1: nothing recorded yet; never reset
  int32_t mouse_start_y_ = -1;
  int exit_code_ = 0;
  std::string exit_message_;
};

}  // namespace norvello
