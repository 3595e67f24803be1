// The saver's window logic, the same on every window system: the show over the snapshot, the end on
// input, the close notification. A backend (platform/) owns the loop and calls it one event at a time;
// it never sleeps and never waits.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/image.h"
#include "show/show_port.h"
#include "platform/window.h"

namespace norvello {

// Makes a show: its world's start-up. Called once before the window exists, and again when a hack's
// window changes size.
using ShowFactory = std::function<std::unique_ptr<ShowPort>()>;

struct SaverOptions {
  std::optional<std::string> argument1;  // "/s", or the number of a window to notify at the end
  bool hack_mode = false;                // drawing into a screen-saver daemon's window
  std::optional<uint64_t> seed;          // replay; otherwise `clock_seed` gives one per show
  // Writes the wall-clock time of the first frame on the screen to the error stream, for measuring
  // the start-up.
  bool report_first_frame = false;
  // Writes how many ticks the window's timer gave per second, at the end (the aim is 100).
  bool report_tick_rate = false;
  // The show's scale, in place of the one the window's screen suggests (common/show_scale.h).
  std::optional<int32_t> scale;
};

class Saver : public WindowClient {
 public:
  // Runs the world's start-up through `make_show`. Errors of ticks are reported on `errors`.
  Saver(SaverOptions options, ShowFactory make_show, std::function<uint64_t()> clock_seed,
        std::ostream& errors);

  // The "/s" test: the window stays above every other one, with the keyboard.
  bool Topmost() const { return topmost_; }
  bool HackMode() const { return options_.hack_mode; }

  // 0 for every normal end; 1 when the show could not go on (its set-up tick failed), with ExitMessage.
  int ExitCode() const { return exit_code_; }
  const std::string& ExitMessage() const { return exit_message_; }

  // The first pointer position seen, for the mouse rule; -1 until one is recorded.
  int32_t MouseStartX() const { return mouse_start_x_; }
  int32_t MouseStartY() const { return mouse_start_y_; }
  ShowPort& show() { return *show_; }

  // The window exists: the show starts over its snapshot, the cursor goes, the timer starts.
  void OnShow(SaverWindow& window) override;
  // One tick of the show, then its changed parts on the screen.
  void OnTimer(SaverWindow& window) override;
  // Any key or button ends the show; so does a pointer that moves (see MouseMoved); a hack's window
  // follows its new size.
  void OnEvent(SaverWindow& window, const WindowEvent& event) override;
  // The close notification: a whole-number argument 1 names the window that is asked to close.
  void OnClose(SaverWindow& window) override;

 private:
  // `kept`: a background whose pixels the new one keeps where the two overlap.
  void StartShow(SaverWindow& window, ShowPort& show, const Image* kept = nullptr);
  void Resize(SaverWindow& window, int32_t width, int32_t height);
  // The first position seen is only recorded; any later one that differs from it on an axis ends the show.
  void MouseMoved(SaverWindow& window, int32_t x, int32_t y);
  void EndWithError(SaverWindow& window, const char* message);
  void ReportFirstFrame();
  void ReportTickRate();

  SaverOptions options_;
  ShowFactory make_show_;
  std::function<uint64_t()> clock_seed_;
  std::ostream& errors_;
  std::unique_ptr<ShowPort> show_;
  bool topmost_ = false;
  bool closed_ = false;
  bool setup_pending_ = true;  // the show's next tick is its set-up tick
  bool first_frame_reported_ = false;
  uint64_t timer_ticks_ = 0;  // timer periods seen, counted for report_tick_rate
  std::chrono::steady_clock::time_point first_tick_at_, last_tick_at_;
  int32_t mouse_start_x_ = -1;  // -1: nothing recorded yet; never reset
  int32_t mouse_start_y_ = -1;
  int exit_code_ = 0;
  std::string exit_message_;
};

// A window number: decimal digits, or "0x"/"0X" and hex digits, nothing else, within 64 bits.
std::optional<uint64_t> ParseWindowNumber(std::string_view text);

// The "/s" switch: the whole argument, letter case ignored. ASCII folding, which for this two-character
// text gives the same answer as a locale-aware comparison in any single-byte locale.
bool IsSaverSwitch(std::string_view argument);

}  // namespace norvello
