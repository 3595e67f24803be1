// The connection to the X server and Xlib's process-wide error handlers.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace norvello::x11 {

class XDisplay {
 public:
  // Opens $DISPLAY and installs the error handlers; throws std::runtime_error when it cannot.
  XDisplay();
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  Display* get() const { return dpy_; }
  Atom atom(const char* name) const { return XInternAtom(dpy_, name, False); }
  // True when the server runs on this machine and is reached through a local socket, so that a
  // shared-memory segment of ours is one it can attach.
  bool IsLocal() const;

 private:
  Display* dpy_ = nullptr;
};

// While a trap lives, X errors are counted instead of reported. Xlib's handlers are process-wide, so is
// the count behind them; traps may nest.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* dpy);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // Waits until the server has handled every request so far; true when one of them since the trap
  // began failed.
  bool Failed();

 private:
  Display* dpy_;
  unsigned long first_serial_;
};

}  // namespace norvello::x11
