// A yardstick for bench/side_by_side.sh: Korvane's own window, event loop and presenter at a hundred
// ticks a second, with nothing composed. Each tick a 16 x 16 square steps one tile along the top of the
// screen, so two tiles change and go out as one request, with the completion event the saver waits
// for. What this costs, program and X server together, is the least a tick costs through this way of
// presenting; what Korvane costs beyond it is its drawing and its larger changes.
// Runs on $DISPLAY until a key, a click or a signal ends it.
#include <cstdio>
#include <exception>
#include <vector>

#include "common/image.h"
#include "platform/window.h"
#include "platform/x11/display.h"
#include "platform/x11/event_loop.h"
#include "platform/x11/saver_window.h"
#include "platform/posix/signals.h"

namespace {

using norvello::Image;
using norvello::Rect;
using norvello::SaverWindow;
using norvello::WindowEvent;

constexpr int32_t kTile = 16;

class SteppingSquare : public norvello::WindowClient {
 public:
  void OnShow(SaverWindow& window) override {
    window.BindVisible(visible_);
    visible_.Fill(norvello::kBlack);
    first_ = true;
    window.EnableTimer(true);
  }

  void OnTimer(SaverWindow& window) override {
    regions_.clear();
    if (first_) {
      first_ = false;
      regions_.push_back(visible_.Bounds());
    } else {
      const int32_t tiles = visible_.Width() / kTile;
      if (tiles < 2) return;
      const int32_t from = column_;
      column_ = (column_ + 1) % tiles;
      Paint(from, norvello::kBlack);
      Paint(column_, norvello::kWhite);
      regions_.push_back(Tile(from));
      regions_.push_back(Tile(column_));
    }
    if (!window.Present(visible_, regions_)) window.Close();
  }

  void OnEvent(SaverWindow& window, const WindowEvent& event) override {
    if (event.kind != WindowEvent::Kind::Motion && event.kind != WindowEvent::Kind::Resize) window.Close();
  }

  void OnClose(SaverWindow& window) override { window.EnableTimer(false); }

 private:
  static Rect Tile(int32_t column) { return {column * kTile, 0, (column + 1) * kTile, kTile}; }

  void Paint(int32_t column, norvello::Color c) {
    for (int32_t y = 0; y < kTile; ++y)
      for (int32_t x = column * kTile; x < (column + 1) * kTile; ++x) visible_.SetPixel(x, y, c);
  }

  Image visible_;
  std::vector<Rect> regions_;
  int32_t column_ = 0;
  bool first_ = true;
};

}  // namespace

int main() {
  try {
    norvello::posix::SignalPipe signals;
    norvello::x11::XDisplay display;
    norvello::x11::X11SaverWindow window(display, norvello::x11::WindowTarget{});
    SteppingSquare square;
    norvello::x11::RunEventLoop(window, square, signals);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "present_floor: %s\n", e.what());
    return 1;
  }
}
