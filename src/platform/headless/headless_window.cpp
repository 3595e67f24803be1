#include "platform/headless/headless_window.h"

#include <utility>

namespace norvello {

HeadlessWindow::HeadlessWindow(Image screen) : screen_(std::move(screen)) {}

Image HeadlessWindow::Snapshot() {
  log_.push_back("Snapshot");
  return screen_;
}

void HeadlessWindow::BindVisible(Image& image) {
  log_.push_back("BindVisible");
  // Rows padded by a few words, as shared-memory images may be, so a stride mix-up shows.
  memory_stride_ = screen_.Width() + 3;
  memory_.assign(static_cast<size_t>(memory_stride_) * screen_.Height(), 0);
  image.AdoptExternal(memory_.data(), memory_stride_, screen_.Width(), screen_.Height());
}

bool HeadlessWindow::Present(const Image& image, const std::vector<Rect>& regions) {
  log_.push_back("Present");
  if (gone_) return false;
  for (const Rect& r : regions) {
    const Rect clipped = Intersect(r, Intersect(image.Bounds(), screen_.Bounds()));
    if (!clipped.Empty()) screen_.CopyRect(clipped.Left, clipped.Top, image, clipped);
  }
  frames_.push_back({regions, screen_});
  return true;
}

void HeadlessWindow::HideCursor() {
  log_.push_back("HideCursor");
  cursor_hidden_ = true;
}

void HeadlessWindow::EnableTimer(bool enabled) {
  log_.push_back(enabled ? "EnableTimer(1)" : "EnableTimer(0)");
  timer_enabled_ = enabled;
}

void HeadlessWindow::Close() {
  log_.push_back("Close");
  closing_ = true;
}

bool HeadlessWindow::SendCloseRequest(uint64_t window_number) {
  log_.push_back("SendCloseRequest(" + std::to_string(window_number) + ")");
  if (!windows_.contains(window_number)) return false;
  close_requests_.push_back(window_number);
  return true;
}

void HeadlessWindow::Resize(int32_t width, int32_t height) {
  Image resized(width, height, kBlack);
  resized.CopyRect(0, 0, screen_, Intersect(screen_.Bounds(), resized.Bounds()));
  screen_ = std::move(resized);
}

size_t RunHeadless(HeadlessWindow& window, WindowClient& client, const std::vector<HeadlessStep>& script) {
  client.OnShow(window);
  size_t taken = 0;
  for (const HeadlessStep& step : script) {
    if (window.closing()) break;
    ++taken;
    if (step.timer) {
      if (window.timer_enabled()) client.OnTimer(window);
      continue;
    }
    if (step.event.kind == WindowEvent::Kind::Resize) window.Resize(step.event.x, step.event.y);
    client.OnEvent(window, step.event);
  }
  client.OnClose(window);
  return taken;
}

}  // namespace norvello
