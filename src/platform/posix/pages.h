// Memory shared with a display server, made before the first frame is written into it.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstring>

namespace norvello::posix {

// The pages of a mapping made, and written once, before the show rather than on first touch inside a
// tick. Made in one call, they cost no trap each (8,100 of them for 3840 x 2160 pixels, 32,400 for
// 7680 x 4320); the advice alone is not enough under a hypervisor that backs a guest's page only at its
// first write, about 5 us a page here: 180 ms at 7680 x 4320. The advice is only advice (an older kernel
// refuses it, and the write then faults the pages in); the zeros are overwritten by the first frame.
inline void MakePages(void* addr, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  madvise(addr, bytes, MADV_POPULATE_WRITE);
#endif
  std::memset(addr, 0, bytes);
}

}  // namespace norvello::posix
