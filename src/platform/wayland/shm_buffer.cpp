/*
 * Makes anonymous shared memory, maps it for drawing and wraps the same memory in a wl_buffer for
 * the compositor. Each failed system call throws with the descriptor already closed, because the
 * destructor does not run for a half-built object. The busy flag that Attached raises falls only
 * in OnRelease, when the connection dispatches the release event.
 */
#include "platform/wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/posix/pages.h"

namespace norvello::wayland {

const wl_buffer_listener ShmBuffer::kListener = {&ShmBuffer::OnRelease};

void ShmBuffer::OnRelease(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy_ = false; }

ShmBuffer::ShmBuffer(wl_shm* shm, int32_t width, int32_t height, uint32_t format, int32_t stride_bytes)
    : width_(width), height_(height), stride_(stride_bytes > 0 ? stride_bytes : width * 4) {
  if (width <= 0 || height <= 0) throw std::runtime_error("a buffer of no size");
  size_ = size_t(stride_) * size_t(height);
  // The pool's size is passed as a signed 32-bit number; 3840 x 2160 at 4 bytes takes 33177600.
  if (size_ > 0x7FFFFFFF) throw std::runtime_error("a buffer too large for shared memory");
  const int fd = memfd_create("korvane-buffer", MFD_CLOEXEC);
  if (fd < 0) throw std::runtime_error(std::string("cannot make shared memory: ") + std::strerror(errno));
  if (ftruncate(fd, static_cast<off_t>(size_)) != 0) {
    // Saved first, since close may overwrite errno.
    const int err = errno;
    close(fd);
    throw std::runtime_error(std::string("cannot size shared memory: ") + std::strerror(err));
  }
  data_ = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (data_ == MAP_FAILED) {
    const int err = errno;
    data_ = nullptr;
    close(fd);
    throw std::runtime_error(std::string("cannot map shared memory: ") + std::strerror(err));
  }
  // The first two frames write every pixel of the buffer, each within a tick.
  posix::MakePages(data_, size_);
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(size_));
  buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, stride_, format);
  // The buffer keeps the pool's memory; the compositor has its own copy of the descriptor.
  wl_shm_pool_destroy(pool);
  close(fd);
  // The listener keeps this address, so the object must stay where it was built.
  wl_buffer_add_listener(buffer_, &kListener, this);
}

ShmBuffer::~ShmBuffer() {
  // Destroyed first, so no release event can reach the dead object.
  if (buffer_ != nullptr) wl_buffer_destroy(buffer_);
  if (data_ != nullptr) munmap(data_, size_);
}

}  // namespace norvello::wayland
