// The start-up self-test of the codec and the sums, run first thing by both programs, before any
// setting is read or any window exists.
#pragma once

#include <functional>
#include <iosfwd>
#include <string_view>

#include "common/random.h"

namespace norvello {

// The generator of the test data is not the show's (that one does not exist yet): the same data at
// every start.
constexpr uint64_t kSelfTestSeed = 0;

// Each raises AssertionFailed ("Assertion failure (<file>, line <n>)") when its check does not hold;
// codec errors inside pass through.
void TestSums(RandomSource& random);
void TestStrHex();
void TestMemHex(RandomSource& random);
// The three, in this order, on a PcgRandom(kSelfTestSeed).
void RunSelfTest();

// For main(), before anything else: `if (int rc = RunStartupSelfTest("Korvane")) return rc;`.
// Returns 0 when the self-test holds; otherwise writes one line
// "<program>: start-up self-test failed: <message>" to `err` and returns 1.
int RunStartupSelfTest(std::string_view program, std::ostream& err);
int RunStartupSelfTest(std::string_view program);  // err = std::cerr
// The same around any test body.
int RunStartupSelfTest(std::string_view program, std::ostream& err, const std::function<void()>& self_test);

}  // namespace norvello
