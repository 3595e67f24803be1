// Memory shared with a display server, made before the first frame is written into it.
#pragma once

#include <sys/mman.h>

#include <cstddef>

namespace norvello::posix {

// The pages of a mapping made in one call rather than faulted in one by one, which costs a trap each
// (8,100 of them for 3840 x 2160 pixels, 32,400 for 7680 x 4320) in the middle of a frame. Only advice:
// an older kernel refuses it, and the pages then come on first touch.
inline void MakePages(void* addr, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  madvise(addr, bytes, MADV_POPULATE_WRITE);
#else
  (void)addr;
  (void)bytes;
#endif
}

}  // namespace norvello::posix
