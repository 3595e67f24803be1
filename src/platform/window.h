// The small window layer that Korvane's saver window is written against, and the contract every backend
// (x11/, wayland/, win32/, headless/) keeps. A backend owns the loop and drives a WindowClient, the way
// the X screen-saver framework drives a hack: the client never sleeps, never waits and never owns the
// loop.
#pragma once

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "common/image.h"

namespace norvello {

// The period of the show's timer: one WindowClient::OnTimer each, 100 a second.
inline constexpr std::chrono::milliseconds kTickPeriod{10};

// The window's caption, and the name by which window managers, compositors and the user's rules know it
// (X11's WM_CLASS, Wayland's app id and layer namespace). The class is the product's.
inline constexpr char kWindowCaption[] = "Quen's screen saver";
inline constexpr char kApplicationId[] = "korvane";
inline constexpr char kApplicationClass[] = "Skyrift";

// Another program holds the keyboard (a screen locker, as a rule): the show gives way and does not start
// over it, which is not a failure. A backend throws it from its window's constructor.
class KeyboardHeld : public std::runtime_error {
 public:
  KeyboardHeld()
      : std::runtime_error(
            "another program holds the keyboard (a screen locker?): the show does not start over it") {}
};

struct WindowEvent {
  enum class Kind {
    Key,        // any key pressed, modifiers included
    Button,     // any mouse button pressed; x, y: pointer position in the window
    Motion,     // the pointer moved; x, y: its position in the window
    Close,      // someone asked the window to close (the window manager, another program)
    Resize,     // the window has a new size: width, height
    Destroyed,  // the window is gone (a hack's window destroyed by its owner)
  };
  Kind kind = Kind::Key;
  int32_t x = 0;  // Button, Motion: the pointer's position in the window
  int32_t y = 0;
  int32_t width = 0;  // Resize: the window's new size
  int32_t height = 0;

  static WindowEvent Key() { return {Kind::Key}; }
  static WindowEvent Button(int32_t x, int32_t y) { return {Kind::Button, x, y}; }
  static WindowEvent Motion(int32_t x, int32_t y) { return {Kind::Motion, x, y}; }
  static WindowEvent Close() { return {Kind::Close}; }
  static WindowEvent Resize(int32_t width, int32_t height) { return {Kind::Resize, 0, 0, width, height}; }
  static WindowEvent Destroyed() { return {Kind::Destroyed}; }
};

// What the saver logic can ask of its window.
class SaverWindow {
 public:
  virtual ~SaverWindow() = default;

  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;

  // How many screen pixels each way show one pixel of art made for an ordinary screen of 96 dots per
  // inch: 2 on a screen of about 192. Read from the window system's settings for the window's screen;
  // 1 where the backend knows nothing better.
  virtual int32_t DensityScale() const { return 1; }

  // What the screen shows under the window, taken before the window has drawn anything; the size is the
  // window's. In a hack's window: the desktop screenshot stored on it, else its current content.
  virtual Image Snapshot() = 0;

  // Lets `image` live in the memory the backend presents from, so that presenting copies nothing more.
  // The image takes the window's size and whatever that memory holds; the show then fills it. It must
  // stay alive and unresized until the next BindVisible or the end. A backend may leave it unbound.
  virtual void BindVisible(Image& image) = 0;
  // Puts `regions` of the image on the screen as one batch. The backend calls the client again only once
  // the screen has them all, so the next frame may be drawn into the same memory without tearing this
  // one. The first Present of a window returns only once the screen shows its frame: what follows it (the
  // start-up report, a test's screenshot, a locker's check) sees the show, never the bare window. Later
  // ones need not wait for the screen. False when the window is gone (a backend that does not wait may
  // learn of it a frame late).
  virtual bool Present(const Image& image, const std::vector<Rect>& regions) = 0;

  virtual void HideCursor() = 0;
  // The periodic timer of kTickPeriod: one WindowClient::OnTimer per period, a late period is not made up
  // for.
  virtual void EnableTimer(bool enabled) = 0;

  // Ends the loop once the current handler returns; the backend then calls WindowClient::OnClose.
  virtual void Close() = 0;
  // Asks the window with this number to close (on X11 the WM_DELETE_WINDOW client message), and waits
  // until the request is delivered. False, and nothing sent, when there is no such window.
  virtual bool SendCloseRequest(uint64_t window_number) = 0;
};

// The saver logic that a backend drives, one call at a time.
class WindowClient {
 public:
  virtual ~WindowClient() = default;
  // The window exists and has its size but has drawn nothing yet.
  virtual void OnShow(SaverWindow& window) = 0;
  virtual void OnTimer(SaverWindow& window) = 0;
  virtual void OnEvent(SaverWindow& window, const WindowEvent& event) = 0;
  // The loop has ended, whatever ended it; the window still exists (unless its owner destroyed it).
  virtual void OnClose(SaverWindow& window) = 0;
};

}  // namespace norvello
