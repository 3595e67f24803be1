#include "common/standard_streams.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace norvello {

void EnsureStandardDescriptors() {
#ifndef _WIN32
  // open() takes the lowest free number, so each open fills the lowest closed one of 0, 1 and 2.
  for (;;) {
    const int fd = ::open("/dev/null", O_RDWR);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;  // no /dev/null: nothing better to put there
    }
    if (fd > 2) {
      ::close(fd);
      return;
    }
  }
#endif
}

}  // namespace norvello
