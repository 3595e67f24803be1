/*
 * Holds SumBytes and SumBytesIndexed to the same results, on fixed blocks, random blocks and one
 * large enough to overflow. Both add unsigned bytes into a 32-bit result.
 */
#include "common/sums.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/random.h"

namespace norvello {
namespace {

TEST(SumBytes, EmptyAndNegativeSizesGiveZero) {
  const uint8_t block[] = {1, 2, 3};
  // The block is not empty, so a result of 0 shows that the size alone decides.
  for (int32_t size : {0, -1, INT32_MIN}) {
    EXPECT_EQ(SumBytes(block, size), 0) << size;
    EXPECT_EQ(SumBytesIndexed(block, size), 0) << size;
  }
}

TEST(SumBytes, BytesCountAsZeroTo255) {
  for (int32_t size : {1, 2, 3, 16384}) {
    const std::vector<uint8_t> block(size, 255);
    EXPECT_EQ(SumBytes(block.data(), size), 255 * size) << size;
    EXPECT_EQ(SumBytesIndexed(block.data(), size), 255 * size) << size;
  }
  // 128 + 1 + 127 + 0 = 256, and the first two give 129. Read as signed, 0x80 would count as -128.
  const uint8_t mixed[] = {0x80, 0x01, 0x7F, 0x00};
  EXPECT_EQ(SumBytes(mixed, 4), 256);
  EXPECT_EQ(SumBytesIndexed(mixed, 4), 256);
  // Only the first `size` bytes count.
  EXPECT_EQ(SumBytes(mixed, 2), 129);
  EXPECT_EQ(SumBytesIndexed(mixed, 2), 129);
}

TEST(SumBytes, AgreesWithTheIndexedFormOnRandomBlocks) {
  PcgRandom random(7);
  for (int32_t size : {1, 5, 64, 1000, 16384}) {
    std::vector<uint8_t> block(size);
    int64_t expected = 0;
    for (auto& b : block) {
      b = static_cast<uint8_t>(random.Random(256));
      expected += b;
    }
    EXPECT_EQ(SumBytes(block.data(), size), expected) << size;
    EXPECT_EQ(SumBytesIndexed(block.data(), size), expected) << size;
  }
}

TEST(SumBytes, BlocksBeyond8MiBOfFullBytesWrapModulo2To32) {
  const int32_t size = 16 << 20;
  const std::vector<uint8_t> block(size, 255);
  // 255 * 16777216 is 4278190080, above INT32_MAX, so the wrapped result is -16777216. The product
  // is formed unsigned because signed overflow is undefined.
  const auto expected = static_cast<int32_t>(static_cast<uint32_t>(255u * static_cast<uint32_t>(size)));
  EXPECT_EQ(SumBytes(block.data(), size), expected);
  EXPECT_EQ(SumBytesIndexed(block.data(), size), expected);
}

}  // namespace
}  // namespace norvello
