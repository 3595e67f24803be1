/*
 * Pins the generators to a fixed list of draws, so a seed keeps giving the same sequence. Pcg32 is
 * checked first, then PcgRandom, whose integers and reals are each derived from one draw of that
 * list.
 */
#include "common/random.h"

#include <gtest/gtest.h>

#include <array>

namespace norvello {
namespace {

constexpr std::array<uint32_t, 6> kSeed42 = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                             0x83d2f293, 0xbfa4784b, 0xcbed606e};

TEST(Pcg32, PublishedTestVectorForSeed42) {
  Pcg32 gen(42, 54);
  for (uint32_t expected : kSeed42) EXPECT_EQ(gen.Next(), expected);
  gen.Seed(42, 54);
  EXPECT_EQ(gen.Next(), kSeed42[0]);
}

TEST(PcgRandom, IntegersScaleTheDrawByN) {
  // (draw * n) >> 32: for n = 256 the top byte of each draw.
  PcgRandom bytes(42);
  for (uint32_t draw : kSeed42) EXPECT_EQ(bytes.Random(256), static_cast<int32_t>(draw >> 24));

  PcgRandom r(42);
  // A range of 1 can only give 0 but still uses up a draw, which is why the next call works on the
  // second value of kSeed42.
  EXPECT_EQ(r.Random(1), 0);
  EXPECT_EQ(r.Random(2), 0);  // 0x7b47f409 is below half
  EXPECT_EQ(r.Random(3), 2);  // 0xba1d3330 * 3 >> 32
  EXPECT_EQ(r.Random(INT32_MAX), static_cast<int32_t>((uint64_t{0x83d2f293} * INT32_MAX) >> 32));
}

TEST(PcgRandom, NoPositiveRangeGivesZero) {
  PcgRandom r(42);
  for (int32_t n : {0, -1, INT32_MIN}) EXPECT_EQ(r.Random(n), 0) << n;
}

TEST(PcgRandom, RealsAreTheDrawOver2To32) {
  PcgRandom r(42);
  for (uint32_t draw : kSeed42) {
    const double v = r.Random();
    EXPECT_EQ(v, draw / 4294967296.0);
    EXPECT_GE(v, 0.0);
    EXPECT_LT(v, 1.0);
  }
  // Reseeding starts the sequence again from its first draw.
  r.Reseed(42);
  EXPECT_EQ(r.Random(), kSeed42[0] / 4294967296.0);
}

TEST(PcgRandom, DefaultIsSeedZeroOnTheSameStream) {
  PcgRandom a;
  Pcg32 b(0, PcgRandom::kStream);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a.Random(), b.Next() / 4294967296.0);
}

}  // namespace
}  // namespace norvello
