#include "common/sums.h"

namespace norvello {

// Unsigned accumulators: a very large block wraps instead of overflowing a signed integer.

int32_t SumBytes(const void* block, int32_t size) {
  uint32_t sum = 0;
  const auto* p = static_cast<const uint8_t*>(block);
  for (int32_t left = size; left > 0; --left) sum += *p++;
  return static_cast<int32_t>(sum);
}

int32_t SumBytesIndexed(const void* block, int32_t size) {
  uint32_t sum = 0;
  const auto* bytes = static_cast<const uint8_t*>(block);
  for (int32_t i = 0; i < size; ++i) sum += bytes[i];
  return static_cast<int32_t>(sum);
}

}  // namespace norvello
