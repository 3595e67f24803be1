// Byte sums: a tight pointer walk and the plain indexed loop it is held against by the self-test.
#pragma once

#include <cstdint>

namespace norvello {

// The sum of the block's bytes, each 0..255 (modulo 2^32 for blocks beyond 8 MiB); a size of 0 or
// less gives 0.
int32_t SumBytes(const void* block, int32_t size);
int32_t SumBytesIndexed(const void* block, int32_t size);

}  // namespace norvello
