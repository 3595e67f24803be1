/*
 * Runs the start-up self-test on the real build, then passes failing bodies to RunStartupSelfTest.
 * Success returns 0 and writes nothing; a failure is caught, returned as 1 and written as one line
 * starting with the program's name.
 */
#include "common/self_test.h"

#include <gtest/gtest.h>

#include <sstream>

#include "common/check.h"
#include "common/hex.h"

namespace norvello {
namespace {

TEST(SelfTest, HoldsOnThisBuild) {
  PcgRandom random(kSelfTestSeed);
  EXPECT_NO_THROW(TestSums(random));
  EXPECT_NO_THROW(TestStrHex());
  EXPECT_NO_THROW(TestMemHex(random));
  EXPECT_NO_THROW(RunSelfTest());

  std::ostringstream err;
  EXPECT_EQ(RunStartupSelfTest("Korvane", err), 0);
  EXPECT_EQ(err.str(), "");
}

TEST(SelfTest, AFailureIsOneLineOnTheErrorStreamAndANonZeroResult) {
  std::ostringstream err;
  // The lambda must stay on the very next line, since the message quotes the line of its Assert.
  const int line = __LINE__ + 1;
  EXPECT_EQ(RunStartupSelfTest("Korvane", err, [] { Assert(false); }), 1);
  EXPECT_EQ(err.str(), "Korvane: start-up self-test failed: Assertion failure (self_test_test.cpp, line " +
                           std::to_string(line) + ")\n");
}

TEST(SelfTest, ErrorsRaisedInsideAreReportedTheSameWay) {
  std::ostringstream codec;
  EXPECT_EQ(RunStartupSelfTest("Skyrift", codec, [] { HexToNibble('g'); }), 1);
  EXPECT_EQ(codec.str(), "Skyrift: start-up self-test failed: Failed to extract HEX from g. Extracted: 48\n");

  std::ostringstream unknown;
  // An int carries no message, so the fixed text stands in for it.
  EXPECT_EQ(RunStartupSelfTest("Skyrift", unknown, [] { throw 5; }), 1);
  EXPECT_EQ(unknown.str(), "Skyrift: start-up self-test failed: unknown error\n");
}

}  // namespace
}  // namespace norvello
