/*
 * Paints a mock desktop into a new image, back to front: wallpaper, icons, three windows, then the
 * taskbar, so whatever comes later covers what it overlaps. Everything above the wallpaper goes
 * through one clipped rectangle fill, which lets the layout use fixed offsets even on a tiny
 * screen. Nothing random or external enters, so a given size gives the same picture again.
 */
#include "korvane/desktop_picture.h"

#include <algorithm>
#include <cmath>

namespace norvello {
namespace {

// The right and bottom edges are exclusive. Clipping to the image comes first because callers pass
// coordinates that may lie outside it, and an empty result paints nothing.
void FillRect(Image& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Color c) {
  const Rect r = Intersect({x0, y0, x1, y1}, image.Bounds());
  for (int32_t y = r.Top; y < r.Bottom; ++y)
    for (int32_t x = r.Left; x < r.Right; ++x) image.SetPixel(x, y, c);
}

// Red sits in the low byte: Rgb(52, 92, 168) is 0xA85C34. Nothing is masked, so a channel above
// 255 would spill into the next one.
constexpr Color Rgb(uint32_t r, uint32_t g, uint32_t b) {
  return r | (g << 8) | (b << 16);
}

// A window: a title bar with its buttons, a frame, and a body in `body`.
void DrawWindow(Image& d, int32_t x, int32_t y, int32_t w, int32_t h, Color body) {
  FillRect(d, x - 1, y - 1, x + w + 1, y + h + 1, Rgb(70, 74, 84));
  FillRect(d, x, y, x + w, y + 24, Rgb(52, 92, 168));
  for (int32_t i = 0; i < 3; ++i)
    FillRect(d, x + w - 22 - 22 * i, y + 6, x + w - 10 - 22 * i, y + 18,
             i == 0 ? Rgb(214, 86, 70) : Rgb(200, 210, 230));
  FillRect(d, x + 10, y + 9, x + 10 + std::min(w / 3, 160), y + 15, Rgb(230, 236, 250));
  FillRect(d, x, y + 24, x + w, y + h, body);
}

// Lines of "text" in a window body.
void DrawText(Image& d, int32_t x, int32_t y, int32_t w, int32_t h, Color ink) {
  for (int32_t line = 0; y + 14 * line + 8 < y + h; ++line) {
    // Line lengths vary by a fixed pattern between 45 and 94 percent of the width: 45, 82, 69, 56
    // for the first four lines.
    const int32_t len = w * (45 + (line * 37) % 50) / 100;
    FillRect(d, x, y + 14 * line, x + len, y + 14 * line + 6, ink);
  }
}

}  // namespace

Image BuiltInDesktop(int32_t width, int32_t height) {
  Image d(width, height);
  // Wallpaper: a dark diagonal dusk gradient with a soft glow low on the left.
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // A side of one pixel would divide by zero, so its coordinate is taken as 0.
      const double u = width > 1 ? static_cast<double>(x) / (width - 1) : 0;
      const double v = height > 1 ? static_cast<double>(y) / (height - 1) : 0;
      const double t = (u + v) / 2;
      // The glow peaks at 1 a quarter across and four fifths down, and fades with the squared
      // distance.
      const double glow = std::exp(-((u - 0.25) * (u - 0.25) + (v - 0.8) * (v - 0.8)) * 6);
      const double r = 12 + 46 * t + 70 * glow, g = 22 + 34 * (1 - t) + 44 * glow,
                   b = 44 + 56 * (1 - t) + 18 * glow;
      d.SetPixel(x, y,
                 Rgb(static_cast<uint32_t>(std::min(r, 255.0)), static_cast<uint32_t>(std::min(g, 255.0)),
                     static_cast<uint32_t>(std::min(b, 255.0))));
    }
  }
  // Desktop icons down the left.
  for (int32_t i = 0; i < 5; ++i) {
    const int32_t y = 20 + 76 * i;
    FillRect(d, 22, y, 62, y + 40, i % 2 ? Rgb(236, 196, 84) : Rgb(120, 170, 230));
    FillRect(d, 16, y + 48, 68, y + 54, Rgb(255, 255, 255));
  }
  const int32_t taskbar = 40;
  // Windows are placed in percent of the height above the taskbar, kept at 1 or more. At 1024x768
  // this is 728, which puts the editor at 122,58 with a size of 450x378.
  const int32_t work_h = std::max(height - taskbar, 1);
  // An editor with a pure white page.
  {
    const int32_t x = width * 12 / 100, y = work_h * 8 / 100, w = width * 44 / 100, h = work_h * 52 / 100;
    DrawWindow(d, x, y, w, h, Rgb(255, 255, 255));
    DrawText(d, x + 16, y + 40, w - 32, h - 52, Rgb(90, 96, 110));
  }
  // A file browser with a grey side bar and a white list.
  {
    const int32_t x = width * 46 / 100, y = work_h * 40 / 100, w = width * 44 / 100, h = work_h * 50 / 100;
    DrawWindow(d, x, y, w, h, Rgb(246, 246, 248));
    FillRect(d, x, y + 24, x + w / 4, y + h, Rgb(218, 222, 230));
    DrawText(d, x + 12, y + 40, w / 4 - 24, h - 52, Rgb(120, 126, 140));
    FillRect(d, x + w / 4 + 10, y + 34, x + w - 10, y + h - 10, Rgb(255, 255, 255));
    // A row is drawn only if its 18-pixel icon ends above the list's bottom edge; a window 364
    // high gets 12 rows.
    for (int32_t row = 0; y + 44 + 26 * row + 18 < y + h - 10; ++row) {
      FillRect(d, x + w / 4 + 20, y + 44 + 26 * row, x + w / 4 + 38, y + 62 + 26 * row, Rgb(236, 196, 84));
      FillRect(d, x + w / 4 + 48, y + 50 + 26 * row, x + w / 4 + 48 + w / 3, y + 56 + 26 * row,
               Rgb(80, 86, 100));
    }
  }
  // A small dialog with a button.
  {
    const int32_t x = width * 64 / 100, y = work_h * 10 / 100, w = width * 26 / 100, h = work_h * 22 / 100;
    DrawWindow(d, x, y, w, h, Rgb(255, 255, 255));
    DrawText(d, x + 14, y + 38, w - 28, h / 2 - 20, Rgb(60, 64, 74));
    FillRect(d, x + w - 90, y + h - 36, x + w - 14, y + h - 12, Rgb(52, 92, 168));
  }
  // The taskbar, with a start button, open windows and the clock.
  FillRect(d, 0, height - taskbar, width, height, Rgb(30, 34, 42));
  FillRect(d, 0, height - taskbar, width, height - taskbar + 1, Rgb(80, 86, 100));
  FillRect(d, 8, height - taskbar + 7, 34, height - 7, Rgb(86, 160, 226));
  for (int32_t i = 0; i < 3; ++i)
    FillRect(d, 48 + 150 * i, height - taskbar + 6, 186 + 150 * i, height - 6,
             i == 0 ? Rgb(70, 78, 96) : Rgb(48, 54, 66));
  FillRect(d, width - 70, height - taskbar + 15, width - 16, height - 17, Rgb(220, 224, 232));
  return d;
}

}  // namespace norvello
