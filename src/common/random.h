// The show's random draws. One source per world; tests put a scripted source in its place.
#pragma once

#include <cstdint>

namespace norvello {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A uniform integer in 0 .. n-1; 0 for n <= 0.
  virtual int32_t Random(int32_t n) = 0;
  // A uniform real in [0, 1).
  virtual double Random() = 0;
};

// PCG32 (XSH-RR, 64-bit state), so that a show can be replayed from its seed.
class Pcg32 {
 public:
  Pcg32() { Seed(0, 54); }
  Pcg32(uint64_t initstate, uint64_t initseq) { Seed(initstate, initseq); }
  void Seed(uint64_t initstate, uint64_t initseq);
  uint32_t Next();

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
};

class PcgRandom final : public RandomSource {
 public:
  static constexpr uint64_t kStream = 54;
  explicit PcgRandom(uint64_t seed = 0) : gen_(seed, kStream) {}
  void Reseed(uint64_t seed) { gen_.Seed(seed, kStream); }
  int32_t Random(int32_t n) override;
  double Random() override;

 private:
  Pcg32 gen_;
};

}  // namespace norvello
