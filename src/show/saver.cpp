#include "show/saver.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <new>
#include <ostream>

#include "show/show.h"
#include "common/show_scale.h"

namespace norvello {

Saver::Saver(SaverOptions options, ShowFactory make_show, std::function<uint64_t()> clock_seed,
             std::ostream& errors)
    : options_(std::move(options)),
      make_show_(std::move(make_show)),
      clock_seed_(std::move(clock_seed)),
      errors_(errors),
      show_(make_show_()),
      topmost_(!options_.hack_mode && options_.argument1 && IsSaverSwitch(*options_.argument1)) {}

void Saver::StartShow(SaverWindow& window, ShowPort& show, const Image* kept) {
  Image snapshot = window.Snapshot();
  // Where the window was before, it shows our last frame now: read back, its ships would freeze into the
  // background and its craters would be lost. Only the part that is new comes from the window.
  if (kept != nullptr) snapshot.CopyRect(0, 0, *kept, Intersect(kept->Bounds(), snapshot.Bounds()));
  // The visible layer lives where the window presents from, so a frame reaches the screen uncopied. Bound
  // before the show fills it, so that no fourth full-screen picture is ever held.
  window.BindVisible(show.Visible());
  const int32_t scale =
      ChooseScale(options_.scale, window.DensityScale(), snapshot.Width(), snapshot.Height());
  show.Start(std::move(snapshot), options_.seed ? *options_.seed : clock_seed_(), scale);
  setup_pending_ = true;
}

void Saver::OnShow(SaverWindow& window) {
  try {
    StartShow(window, *show_);
  } catch (const std::bad_alloc&) {
    EndWithError(window, LayersMemoryMessage(window.Width(), window.Height()).c_str());
    return;
  }
  // A daemon's window keeps the daemon's cursor handling.
  if (!options_.hack_mode) window.HideCursor();
  window.EnableTimer(true);
}

void Saver::OnTimer(SaverWindow& window) {
  if (closed_) return;
  if (options_.report_tick_rate) {
    last_tick_at_ = std::chrono::steady_clock::now();
    if (timer_ticks_++ == 0) first_tick_at_ = last_tick_at_;
  }
  const bool setup = setup_pending_;
  setup_pending_ = false;
  try {
    show_->Tick();
  } catch (const std::exception& e) {
    // The library's "std::bad_alloc" tells the user nothing.
    const std::string message = dynamic_cast<const std::bad_alloc*>(&e) != nullptr
                                    ? "not enough memory for the show's ships and pictures"
                                    : e.what();
    // The set-up tick cannot be repeated (the show gives back its error on every later tick), and without
    // its ships and pictures there is no show.
    if (setup || dynamic_cast<const FrameFileError*>(&e) != nullptr) {
      EndWithError(window, message.c_str());
    } else {
      errors_ << "Korvane: " << message << std::endl;
    }
    return;
  }
  if (show_->Changed().empty()) return;
  // A window that refuses a frame is gone, whether or not its destruction was seen.
  if (!window.Present(show_->Visible(), show_->Changed())) {
    window.Close();
    return;
  }
  if (options_.report_first_frame && !first_frame_reported_) ReportFirstFrame();
}

void Saver::ReportFirstFrame() {
  first_frame_reported_ = true;
  // bench/saver_cost.sh compares it with the wall clock at which it started us.
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  char line[64];
  std::snprintf(line, sizeof line, "%lld.%09lld", static_cast<long long>(ns / 1000000000),
                static_cast<long long>(ns % 1000000000));
  errors_ << "Korvane: first frame shown at " << line << std::endl;
}

void Saver::ReportTickRate() {
  const double seconds = std::chrono::duration<double>(last_tick_at_ - first_tick_at_).count();
  // The rate is between the first period and the last: n periods span n - 1 intervals.
  const double rate = timer_ticks_ > 1 && seconds > 0 ? static_cast<double>(timer_ticks_ - 1) / seconds : 0.0;
  char line[128];
  std::snprintf(line, sizeof line, "%llu ticks in %.3f s: %.1f per second",
                static_cast<unsigned long long>(timer_ticks_), seconds, rate);
  errors_ << "Korvane: " << line << std::endl;
}

void Saver::EndWithError(SaverWindow& window, const char* message) {
  exit_code_ = 1;
  exit_message_ = message;
  window.EnableTimer(false);
  window.Close();
}

void Saver::MouseMoved(SaverWindow& window, int32_t x, int32_t y) {
  if (mouse_start_x_ == -1) {
    mouse_start_x_ = x;
    return;
  }
  if (x != mouse_start_x_) {
    window.Close();
    return;
  }
  if (mouse_start_y_ == -1) {
    mouse_start_y_ = y;
  } else if (y != mouse_start_y_) {
    window.Close();
  }
}

void Saver::OnEvent(SaverWindow& window, const WindowEvent& event) {
  using Kind = WindowEvent::Kind;
  switch (event.kind) {
    case Kind::Close:
    case Kind::Destroyed:
      window.Close();
      return;
    case Kind::Resize:
      Resize(window, event.width, event.height);
      return;
    default:
      break;
  }
  // The daemon ends a hack on input itself.
  if (options_.hack_mode) return;
  switch (event.kind) {
    case Kind::Key:
    case Kind::Button:
      window.Close();
      break;
    case Kind::Motion:
      MouseMoved(window, event.x, event.y);
      break;
    default:
      break;
  }
}

void Saver::Resize(SaverWindow& window, int32_t width, int32_t height) {
  // A hack follows its window: a fresh show at the new size over the old background, grown. The show's
  // background holds the size it was started at.
  const Image& shown = show_->Background();
  if (!options_.hack_mode || (width == shown.Width() && height == shown.Height()) || width <= 0 ||
      height <= 0)
    return;
  // The old show stays until the window presents from the new one.
  try {
    auto fresh = make_show_();
    StartShow(window, *fresh, &show_->Background());
    show_ = std::move(fresh);
  } catch (const std::bad_alloc&) {
    EndWithError(window, LayersMemoryMessage(width, height).c_str());
    return;
  }
  if (!window.Present(show_->Visible(), {show_->Visible().Bounds()})) window.Close();
}

void Saver::OnClose(SaverWindow& window) {
  if (closed_) return;
  closed_ = true;
  window.EnableTimer(false);
  if (options_.report_tick_rate) ReportTickRate();
  if (!options_.argument1) return;
  // Not a number ("/s" among them) or no such window: nothing is sent, the program still ends.
  if (const auto number = ParseWindowNumber(*options_.argument1)) window.SendCloseRequest(*number);
}

std::optional<uint64_t> ParseWindowNumber(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  // from_chars accepts no sign for unsigned types, so "-5" and "+5" fail here as they should.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

bool IsSaverSwitch(std::string_view argument) {
  return argument.size() == 2 && argument[0] == '/' && (argument[1] == 's' || argument[1] == 'S');
}

}  // namespace norvello
