// Rows of pixels combined four at a time. The show's hottest loops are these few row operations on 32-bit
// pixels; written on 16-byte vectors (GCC's vector extension, plain SSE2 on x86-64) they cost a fraction
// of the pixel-by-pixel loop, which the compiler leaves scalar at -O2. Each gives exactly the pixels of
// the plain loop it replaces.
#pragma once

#include <cstdint>
#include <cstring>

namespace norvello {

namespace pixel_rows {
using Four = uint32_t __attribute__((vector_size(16)));

inline Four Load(const uint32_t* p) {
  Four v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void Store(uint32_t* p, Four v) {
  std::memcpy(p, &v, sizeof v);
}
}  // namespace pixel_rows

// to[x] |= from[x].
inline void OrRow(uint32_t* to, const uint32_t* from, int32_t count) {
  using namespace pixel_rows;
  int32_t x = 0;
  for (; x + 4 <= count; x += 4) Store(to + x, Load(to + x) | Load(from + x));
  for (; x < count; ++x) to[x] |= from[x];
}

// to[x] = from[x] wherever from[x] is not black (0): a sprite over what lies under it. Every pixel of `to`
// is written, the hidden ones with what they held.
inline void PutNonBlackRow(uint32_t* to, const uint32_t* from, int32_t count) {
  using namespace pixel_rows;
  int32_t x = 0;
  for (; x + 4 <= count; x += 4) {
    const Four v = Load(from + x);
    // All ones where the sprite is black: there `to` shows through, and `v` adds nothing.
    const Four under = reinterpret_cast<Four>(v == Four{});
    Store(to + x, (Load(to + x) & under) | v);
  }
  for (; x < count; ++x)
    if (from[x] != 0) to[x] = from[x];
}

// to[x] = from[x] | 0xFF000000: the unused byte set, for a compositor that reads it as alpha.
inline void CopyOpaqueRow(uint32_t* to, const uint32_t* from, int32_t count) {
  using namespace pixel_rows;
  constexpr Four kOpaque = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
  int32_t x = 0;
  for (; x + 4 <= count; x += 4) Store(to + x, Load(from + x) | kOpaque);
  for (; x < count; ++x) to[x] = from[x] | 0xFF000000u;
}

}  // namespace norvello
