/*
 * Stands in for a window system in memory: what the client draws lands in an Image, and its calls
 * leave flags, log entries and frames to inspect. BindVisible gives the client's image pixels to
 * draw into, and Present copies the named regions from an image to the screen. Close only raises a
 * flag, which the loop shared by RunScript and RunTimer checks before it fetches another step.
 */
#include "platform/headless/headless_window.h"

#include <optional>
#include <utility>

namespace norvello {

HeadlessWindow::HeadlessWindow(Image screen, bool keep_history)
    : screen_(std::move(screen)), keep_history_(keep_history) {}

void HeadlessWindow::Log(std::string call) {
  if (keep_history_) log_.push_back(std::move(call));
}

Image HeadlessWindow::Snapshot() {
  Log("Snapshot");
  return screen_;
}

void HeadlessWindow::BindVisible(Image& image) {
  Log("BindVisible");
  // Rows padded by a few words, as shared-memory images may be, so a stride mix-up shows.
  memory_stride_ = screen_.Width() + 3;
  // For a screen 640 wide a row takes 643 words. Resize leaves this buffer alone, so memory of the
  // new size comes only with another bind.
  memory_.assign(static_cast<size_t>(memory_stride_) * screen_.Height(), 0);
  image.AdoptExternal(memory_.data(), memory_stride_, screen_.Width(), screen_.Height());
}

bool HeadlessWindow::Present(const Image& image, const std::vector<Rect>& regions) {
  Log("Present");
  if (gone_) return false;
  for (const Rect& r : regions) {
    // Image and screen may differ in size after a resize, so a region is cut to what both contain.
    const Rect clipped = Intersect(r, Intersect(image.Bounds(), screen_.Bounds()));
    if (!clipped.Empty()) screen_.CopyRect(clipped.Left, clipped.Top, image, clipped);
  }
  // Regions are kept as passed, before clipping, and an empty list still adds a frame.
  if (keep_history_) frames_.push_back({regions, screen_});
  return true;
}

void HeadlessWindow::HideCursor() {
  Log("HideCursor");
  cursor_hidden_ = true;
}

void HeadlessWindow::EnableTimer(bool enabled) {
  Log(enabled ? "EnableTimer(1)" : "EnableTimer(0)");
  timer_enabled_ = enabled;
}

void HeadlessWindow::Close() {
  Log("Close");
  closing_ = true;
}

bool HeadlessWindow::SendCloseRequest(uint64_t window_number) {
  Log("SendCloseRequest(" + std::to_string(window_number) + ")");
  // A request to an unknown number is in the log but not among the delivered ones.
  if (!windows_.contains(window_number)) return false;
  close_requests_.push_back(window_number);
  return true;
}

void HeadlessWindow::Resize(int32_t width, int32_t height) {
  Image resized(width, height, kBlack);
  resized.CopyRect(0, 0, screen_, Intersect(screen_.Bounds(), resized.Bounds()));
  screen_ = std::move(resized);
}

namespace {

// One loop for both: `step(k)` gives the k-th step, or nothing at the end.
template <class NextStep>
size_t Run(HeadlessWindow& window, WindowClient& client, NextStep next,
           const std::function<void(const HeadlessWindow&)>& after_step) {
  client.OnShow(window);
  size_t taken = 0;
  // A client that closes in OnShow takes no step, yet still gets OnClose.
  while (!window.closing()) {
    const std::optional<HeadlessStep> step = next(taken);
    if (!step) break;
    ++taken;
    // A timer step counts and reaches after_step even while the timer is off.
    if (step->timer) {
      if (window.timer_enabled()) client.OnTimer(window);
    } else {
      if (step->event.kind == WindowEvent::Kind::Resize) window.Resize(step->event.width, step->event.height);
      client.OnEvent(window, step->event);
    }
    if (after_step) after_step(window);
  }
  client.OnClose(window);
  return taken;
}

}  // namespace

size_t RunScript(HeadlessWindow& window, WindowClient& client, const std::vector<HeadlessStep>& script,
                 const std::function<void(const HeadlessWindow&)>& after_step) {
  return Run(
      window, client,
      [&](size_t k) { return k < script.size() ? std::optional<HeadlessStep>(script[k]) : std::nullopt; },
      after_step);
}

size_t RunTimer(HeadlessWindow& window, WindowClient& client, int64_t timer_steps,
                const std::function<void(const HeadlessWindow&)>& after_step) {
  return Run(
      window, client,
      [&](size_t k) {
        // The comparison is signed, so a negative timer_steps ends the run at once.
        return static_cast<int64_t>(k) < timer_steps ? std::optional<HeadlessStep>(HeadlessStep::Timer())
                                                     : std::nullopt;
      },
      after_step);
}

}  // namespace norvello
