// The connection to the X server and Xlib's process-wide error handlers.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <utility>
#include <vector>

namespace norvello::x11 {

// True when the server runs on this machine and is reached through a local socket, so that a
// shared-memory segment of ours is one it can attach.
bool IsLocalConnection(Display* dpy);

class XDisplay {
 public:
  // Opens $DISPLAY and installs the error handlers; throws std::runtime_error when it cannot.
  XDisplay();
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  Display* get() const { return dpy_; }
  Atom atom(const char* name) const { return XInternAtom(dpy_, name, False); }
  bool IsLocal() const { return IsLocalConnection(dpy_); }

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

// Requests sent without waiting for the server: their errors arrive in their own time, whenever Xlib
// next reads from the connection, and are kept here for the sender instead of being reported. Watches
// come before traps: an error of a watched request that arrives inside a trap is still the watch's.
class RequestWatch {
 public:
  explicit RequestWatch(Display* dpy);
  ~RequestWatch();
  RequestWatch(const RequestWatch&) = delete;
  RequestWatch& operator=(const RequestWatch&) = delete;

  // The requests sent between Begin and End belong to the watch.
  void Begin();
  void End();
  // An error of a watched request has arrived so far (nothing is waited for); it stays failed.
  bool Failed() const { return failed_; }
  // Takes the error with this serial when it is a watched request's.
  bool Claim(unsigned long serial);

 private:
  Display* dpy_;
  unsigned long begin_ = 0;
  std::vector<std::pair<unsigned long, unsigned long>> ranges_;  // first and last serial, both included
  bool failed_ = false;
};

}  // namespace norvello::x11
