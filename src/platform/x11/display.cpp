/*
 * Opens the X connection and sorts the errors Xlib reports by the serial number of the request
 * that failed. OnXError offers an error first to the registered watches, then, while a trap lives,
 * stores its serial, and otherwise prints it. Traps synchronise with the server to get an answer,
 * whereas watches only record serial ranges and let errors arrive later. Both meet the handler in
 * one process-wide state.
 */
#include "platform/x11/display.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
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
  std::vector<RequestWatch*> watches;
};
TrapState& Traps() {
  static TrapState state;
  return state;
}

int OnXError(Display* dpy, XErrorEvent* e) {
  TrapState& t = Traps();
  for (RequestWatch* w : t.watches)
    if (w->Claim(e->serial)) return 0;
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
  // Xlib ends the process if this handler returns; _exit leaves at once, without running exit
  // handlers or static destructors that might use the dead connection.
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
    if (name == nullptr || *name == '\0') throw std::runtime_error("no X display is named (DISPLAY is not set)");
    throw std::runtime_error(std::string("cannot open the X display \"") + name + "\"");
  }
}

XDisplay::~XDisplay() {
  if (dpy_ != nullptr) XCloseDisplay(dpy_);
}

bool IsLocalConnection(Display* dpy) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (getsockname(ConnectionNumber(dpy), reinterpret_cast<sockaddr*>(&addr), &len) != 0) return false;
  return addr.ss_family == AF_UNIX;
}

ErrorTrap::ErrorTrap(Display* dpy) : dpy_(dpy), first_serial_(NextRequest(dpy)) {
  ++Traps().depth;
}

ErrorTrap::~ErrorTrap() {
  // Errors of requests sent inside the trap may still be on their way; they must arrive before
  // depth drops, or they would be reported.
  XSync(dpy_, False);
  TrapState& t = Traps();
  // Serials stay until the outermost trap ends, so an outer trap's Failed still sees what failed
  // in an inner one.
  if (--t.depth == 0) t.failed_serials.clear();
}

bool ErrorTrap::Failed() {
  XSync(dpy_, False);
  for (unsigned long serial : Traps().failed_serials)
    if (serial >= first_serial_) return true;
  return false;
}

RequestWatch::RequestWatch(Display* dpy) : dpy_(dpy) {
  Traps().watches.push_back(this);
}

RequestWatch::~RequestWatch() {
  auto& w = Traps().watches;
  w.erase(std::remove(w.begin(), w.end(), this), w.end());
}

void RequestWatch::Begin() {
  begin_ = NextRequest(dpy_);
}

void RequestWatch::End() {
  const unsigned long end = NextRequest(dpy_);
  if (end == begin_) return;
  // Ranges the server has handled have had their errors read already: they are done with.
  const unsigned long handled = LastKnownRequestProcessed(dpy_);
  ranges_.erase(
      std::remove_if(ranges_.begin(), ranges_.end(), [&](const auto& r) { return r.second <= handled; }),
      ranges_.end());
  // If Begin saw serial 100 and the next is now 103, requests 100 to 102 were sent and are stored.
  ranges_.emplace_back(begin_, end - 1);
}

bool RequestWatch::Claim(unsigned long serial) {
  for (const auto& r : ranges_)
    if (serial >= r.first && serial <= r.second) {
      failed_ = true;
      return true;
    }
  return false;
}

}  // namespace norvello::x11
