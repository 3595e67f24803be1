/*
 * Produces a repeatable number sequence and scales its 32-bit values to ranges.
 */
#include "common/random.h"

namespace norvello {

void Pcg32::Seed(uint64_t initstate, uint64_t initseq) {
  state_ = 0;
  // The increment must be odd for the full period: stream 54 gives 109.
  inc_ = (initseq << 1u) | 1u;
  Next();
  state_ += initstate;
  Next();
}

uint32_t Pcg32::Next() {
  const uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

int32_t PcgRandom::Random(int32_t n) {
  if (n <= 0) return 0;
  // Takes the high half of the product: a draw of 0x80000000 with n = 256 gives 128.
  return static_cast<int32_t>((static_cast<uint64_t>(gen_.Next()) * static_cast<uint64_t>(n)) >> 32);
}

double PcgRandom::Random() { return gen_.Next() / 4294967296.0; }

}  // namespace norvello
