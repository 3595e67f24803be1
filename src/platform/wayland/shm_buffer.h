// A wl_buffer in shared memory: the pixels the compositor reads, 32 bits each (XRGB8888, the stored word
// of an Image). The compositor holds a committed buffer until it releases it; until then nothing may draw
// into it.
#pragma once

#include <wayland-client.h>

#include <cstddef>
#include <cstdint>

namespace norvello::wayland {

class ShmBuffer {
 public:
  // `stride_bytes` 0: width * 4. Throws std::runtime_error when the memory cannot be had.
  ShmBuffer(wl_shm* shm, int32_t width, int32_t height, uint32_t format = WL_SHM_FORMAT_XRGB8888,
            int32_t stride_bytes = 0);
  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  wl_buffer* get() const { return buffer_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t StrideBytes() const { return stride_; }
  uint32_t* Row(int32_t y) { return reinterpret_cast<uint32_t*>(static_cast<char*>(data_) + size_t(y) * stride_); }
  const uint32_t* Row(int32_t y) const {
    return reinterpret_cast<const uint32_t*>(static_cast<const char*>(data_) + size_t(y) * stride_);
  }

  // Committed: the compositor holds it until its release event.
  void Attached() { busy_ = true; }
  bool Busy() const { return busy_; }

 private:
  static void OnRelease(void* data, wl_buffer* buffer);
  static const wl_buffer_listener kListener;

  wl_buffer* buffer_ = nullptr;
  void* data_ = nullptr;
  size_t size_ = 0;
  int32_t width_, height_, stride_;
  bool busy_ = false;
};

}  // namespace norvello::wayland
