// An open Win32 file handle that is closed when it goes out of scope, on every path.
#pragma once

#include <windows.h>

namespace norvello {

class Handle {
 public:
  // Takes over `handle`; INVALID_HANDLE_VALUE (a failed open) owns nothing.
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  // Closing can report a failed delayed write, so a writer closes here and checks the result.
  bool Close() {
    const bool closed = handle_ == INVALID_HANDLE_VALUE || ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

}  // namespace norvello
