#include "platform/x11/display.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace norvello::x11 {

namespace {

// Xlib's handlers take no context; these belong to them.
struct TrapState {
  int depth = 0;
  std::vector<unsigned long> failed_serials;
};
TrapState& Traps() {
  static TrapState state;
  return state;
}

int OnXError(Display* dpy, XErrorEvent* e) {
  TrapState& t = Traps();
  if (t.depth > 0) {
    t.failed_serials.push_back(e->serial);
    return 0;
  }
  // Unexpected, but never a reason to leave the screen taken: report and go on.
  char text[256] = {};
  XGetErrorText(dpy, e->error_code, text, sizeof text);
  std::fprintf(stderr, "Korvane: X error: %s (request %d.%d)\n", text, e->request_code, e->minor_code);
  return 0;
}

int OnXIOError(Display*) {
  // The server is gone and with it our window, grabs and cursor; nothing is left to give back.
  static const char msg[] = "Korvane: lost the connection to the X display\n";
  [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, msg, sizeof msg - 1);
  _exit(1);
}

}  // namespace

XDisplay::XDisplay() {
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXIOError);
  dpy_ = XOpenDisplay(nullptr);
  if (dpy_ == nullptr) {
    const char* name = std::getenv("DISPLAY");
    throw std::runtime_error(std::string("cannot open the X display \"") + (name ? name : "") + "\"");
  }
}

XDisplay::~XDisplay() {
  if (dpy_ != nullptr) XCloseDisplay(dpy_);
}

bool XDisplay::IsLocal() const {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (getsockname(ConnectionNumber(dpy_), reinterpret_cast<sockaddr*>(&addr), &len) != 0) return false;
  return addr.ss_family == AF_UNIX;
}

ErrorTrap::ErrorTrap(Display* dpy) : dpy_(dpy), first_serial_(NextRequest(dpy)) {
  ++Traps().depth;
}

ErrorTrap::~ErrorTrap() {
  XSync(dpy_, False);
  TrapState& t = Traps();
  if (--t.depth == 0) t.failed_serials.clear();
}

bool ErrorTrap::Failed() {
  XSync(dpy_, False);
  for (unsigned long serial : Traps().failed_serials)
    if (serial >= first_serial_) return true;
  return false;
}

}  // namespace norvello::x11
