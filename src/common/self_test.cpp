/*
 * Checks the byte sums and the hex codec against themselves at start-up and turns a failure into
 * an exit code. The tests throw, and RunStartupSelfTest is where exceptions become one line of
 * text and a 1.
 */
#include "common/self_test.h"

#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "common/check.h"
#include "common/hex.h"
#include "common/sums.h"

namespace norvello {

namespace {

constexpr int32_t kBlockSize = 16384;

void FillRandom(std::vector<uint8_t>& block, RandomSource& random) {
  for (auto& b : block) b = static_cast<uint8_t>(random.Random(256));
}

}  // namespace

void TestSums(RandomSource& random) {
  std::vector<uint8_t> block(kBlockSize);
  FillRandom(block, random);
  // Two separately written loops must agree on the same block; no expected sum is stored.
  Assert(SumBytes(block.data(), kBlockSize) == SumBytesIndexed(block.data(), kBlockSize));
}

void TestStrHex() {
  const std::string text = "Test string !!!";
  Assert(HexToStr(StrToHex(text)) == text);
}

void TestMemHex(RandomSource& random) {
  std::vector<uint8_t> source(kBlockSize);
  std::vector<uint8_t> copy;
  copy.resize(kBlockSize);
  FillRandom(source, random);
  const std::string hex = MemToHex(source.data(), kBlockSize);
  HexToMem(hex, copy.data(), kBlockSize);
  Assert(std::memcmp(source.data(), copy.data(), kBlockSize) == 0);
}

// Both random tests draw from one generator, so TestMemHex gets the bytes that follow those of
// TestSums; changing the order changes the data of both.
void RunSelfTest() {
  PcgRandom random(kSelfTestSeed);
  TestSums(random);
  TestStrHex();
  TestMemHex(random);
}

int RunStartupSelfTest(std::string_view program, std::ostream& err, const std::function<void()>& self_test) {
  std::string failure;
  try {
    self_test();
    return 0;
  } catch (const std::exception& e) {
    // The text is copied because the exception is gone once the handler ends.
    failure = e.what();
  } catch (...) {
    failure = "unknown error";
  }
  err << program << ": start-up self-test failed: " << failure << std::endl;
  return 1;
}

int RunStartupSelfTest(std::string_view program, std::ostream& err) {
  return RunStartupSelfTest(program, err, RunSelfTest);
}

int RunStartupSelfTest(std::string_view program) {
  return RunStartupSelfTest(program, std::cerr);
}

}  // namespace norvello
