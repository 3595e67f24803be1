/*
 * Pins what the checking helpers throw and the exact text they carry. Check takes a ready message,
 * while CheckFmt builds one from a format and an argument list by the rules that the Format table
 * spells out. Both must stay silent on a true condition and throw CheckError on a false one.
 * Assert throws AssertionFailed instead, with a message made from the place of the call.
 */
#include "common/check.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace norvello {
namespace {

TEST(Check, RaisesCheckErrorWithTheMessageOnlyWhenFalse) {
  EXPECT_NO_THROW(Check(true, "never"));
  try {
    Check(false, "Failed to find folder path");
    FAIL() << "no error";
  } catch (const CheckError& e) {
    EXPECT_STREQ(e.what(), "Failed to find folder path");
  }
  // Callers that know only the base class still catch it.
  EXPECT_THROW(Check(false, "x"), std::runtime_error);
}

TEST(CheckFmt, FillsTheArgumentsInOnlyWhenFalse) {
  EXPECT_NO_THROW(CheckFmt(true, "%d %s", {1, "a"}));
  try {
    CheckFmt(false, "Wrong memory size: %d does not equals %d", {2, int64_t{1}});
    FAIL() << "no error";
  } catch (const CheckError& e) {
    EXPECT_STREQ(e.what(), "Wrong memory size: 2 does not equals 1");
  }
}

TEST(Format, PrintfLikeDirectives) {
  struct Case {
    const char* format;
    std::initializer_list<FormatArg> args;
    const char* expected;
  };
  // A directive that is not understood uses up no argument: in "%x %d" with {5}, the %x stays as
  // text and the 5 goes to the %d behind it.
  const Case cases[] = {
      {"Failed to extract HEX from %s. Extracted: %d",
       {'a', 42},
       "Failed to extract HEX from a. Extracted: 42"},
      {"%d|%d|%d", {-1, INT32_MIN, uint8_t{255}}, "-1|-2147483648|255"},
      {"%s and %s", {std::string("one"), std::string_view("two")}, "one and two"},
      {"100%% of %d", {7}, "100% of 7"},
      {"no directives", {1}, "no directives"},
      // Never fails while reporting: missing arguments and other letters stay as written, an argument of
      // the other kind is written as its text.
      {"%d and %d", {1}, "1 and %d"},
      {"%x %d", {5}, "%x 5"},
      {"%d", {"word"}, "word"},
      {"%s", {12}, "12"},
      {"ends with %", {}, "ends with %"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.format, c.args), c.expected) << c.format;
}

TEST(Assert, NamesTheSourceFileAndLineOfTheCheck) {
  EXPECT_NO_THROW(Assert(true));
  // The Assert below must stay exactly two lines under this one, since its own line number is part
  // of the expected message.
  const int line = __LINE__ + 2;
  try {
    Assert(false);
    FAIL() << "no error";
  } catch (const AssertionFailed& e) {
    EXPECT_EQ(std::string(e.what()), "Assertion failure (check_test.cpp, line " + std::to_string(line) + ")");
  }
}

}  // namespace
}  // namespace norvello
