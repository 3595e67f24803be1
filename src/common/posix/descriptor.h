// An open file descriptor that is closed when it goes out of scope, on every path.
#pragma once

#include <unistd.h>

namespace norvello {

class Fd {
 public:
  // Takes over `fd`; a negative one (a failed open) owns nothing.
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closing can report a failed delayed write, so a writer closes here and checks the result (0, or -1
  // with errno set).
  int Close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

}  // namespace norvello
