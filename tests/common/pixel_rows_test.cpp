// The row operations give exactly the pixels of their plain loops, at every length (whole groups of four
// and every tail) and at every offset from the vectors' alignment.
#include "common/pixel_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace norvello {
namespace {

struct RowOperation {
  const char* name;
  void (*fast)(uint32_t*, const uint32_t*, int32_t);
  void (*plain)(uint32_t*, const uint32_t*, int32_t);
};

const RowOperation kOperations[] = {
    {"OrRow", OrRow,
     [](uint32_t* to, const uint32_t* from, int32_t n) {
       for (int32_t x = 0; x < n; ++x) to[x] |= from[x];
     }},
    {"PutNonBlackRow", PutNonBlackRow,
     [](uint32_t* to, const uint32_t* from, int32_t n) {
       for (int32_t x = 0; x < n; ++x)
         if (from[x] != 0) to[x] = from[x];
     }},
    {"CopyOpaqueRow", CopyOpaqueRow,
     [](uint32_t* to, const uint32_t* from, int32_t n) {
       for (int32_t x = 0; x < n; ++x) to[x] = from[x] | 0xFF000000u;
     }},
};

TEST(PixelRows, EachEqualsItsPlainLoopAtEveryLengthAndOffset) {
  std::mt19937 random(7);
  for (const RowOperation& op : kOperations) {
    for (int32_t offset = 0; offset < 4; ++offset) {
      for (int32_t count = 0; count <= 13; ++count) {
        // Black source pixels often, so that a sprite's holes are met; a guard pixel on either side.
        std::vector<uint32_t> from(20), under(20);
        for (auto& v : from) v = random() % 3 == 0 ? 0 : random();
        for (auto& v : under) v = random();
        std::vector<uint32_t> fast = under, plain = under;
        op.fast(fast.data() + 1 + offset, from.data() + 1 + offset, count);
        op.plain(plain.data() + 1 + offset, from.data() + 1 + offset, count);
        ASSERT_EQ(fast, plain) << op.name << ", " << count << " pixels at offset " << offset;
      }
    }
  }
}

}  // namespace
}  // namespace norvello
