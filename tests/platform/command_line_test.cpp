// Korvane's desktop command line and window numbers.
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvello {
namespace {

DesktopCommandLine Parse(std::vector<const char*> args) {
  // The program name takes index 0 as in main, so the first text a test passes is argument 1.
  args.insert(args.begin(), "Korvane");
  return ParseDesktopCommandLine(static_cast<int>(args.size()), args.data());
}

// The whole text must be digits, decimal or hexadecimal after 0x or 0X: 0x3039 is 3 * 4096 + 3 *
// 16 + 9 = 12345. Signs and leading spaces have rows of their own because the C library's strtoull
// would accept them.
TEST(WindowNumber, Table) {
  const struct {
    const char* text;
    std::optional<uint64_t> number;
  } cases[] = {
      {"0", 0},
      {"12345", 12345},
      {"0x3039", 12345},
      {"0X3039", 12345},
      {"0x00a0001f", 0xa0001f},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},  // beyond 64 bits
      {"", std::nullopt},
      {"0x", std::nullopt},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {"0x-5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"12abc", std::nullopt},
      {"abc", std::nullopt},
      {"/s", std::nullopt},
      {"$3039", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseWindowNumber(c.text), c.number) << '"' << c.text << '"';
}

TEST(DesktopCommandLine, NoArgumentsIsTheLaunchersCase) {
  const auto cl = Parse({});
  EXPECT_FALSE(cl.argument1);
  EXPECT_FALSE(cl.HackMode());
  // Asks whether the options were given, not for their values.
  EXPECT_FALSE(cl.seed || cl.ships || cl.shield);
}

TEST(DesktopCommandLine, ArgumentOneAndOptionsInAnyOrder) {
  const auto cl = Parse({"--seed", "2026", "/S", "--ships", "12", "--shield", "-3"});
  // "/S" stands between two options and is still argument 1, with its case kept.
  EXPECT_EQ(cl.argument1, "/S");
  EXPECT_EQ(cl.seed, 2026u);
  EXPECT_EQ(cl.ships, 12);
  EXPECT_EQ(cl.shield, -3);                               // no range here, as for the stored settings
  EXPECT_EQ(Parse({"-77"}).argument1, "-77");             // a negative number is an argument, not an option
  EXPECT_EQ(Parse({"123", "/s", "x"}).argument1, "123");  // only argument 1 counts
}

TEST(DesktopCommandLine, HackModes) {
  EXPECT_TRUE(Parse({"--root"}).root);
  EXPECT_TRUE(Parse({"-root"}).root);
  // Both spellings name one window: 0x1a00003 is 27262979.
  EXPECT_EQ(Parse({"--window-id", "0x1a00003"}).window_id, 0x1a00003u);
  EXPECT_EQ(Parse({"-window-id", "27262979"}).window_id, 27262979u);
  EXPECT_TRUE(Parse({"--window-id", "5"}).HackMode());
}

TEST(DesktopCommandLine, MistakesAreOneLineUsageErrors) {
  // "--window-id 0" is refused here although ParseWindowNumber reads "0" as a number. A seed takes
  // no minus sign while a shield does, and 3000000000 is beyond a signed 32-bit number.
  const std::vector<std::vector<const char*>> bad = {
      {"--frobnicate"}, {"-x"},         {"--ships"},          {"--ships", "many"},  {"--ships", "3000000000"},
      {"--seed", "-1"}, {"--seed", ""}, {"--window-id", "0"}, {"--window-id", "w"}, {"--headless"},
  };
  for (const auto& args : bad) {
    try {
      Parse(args);
      // Reached only when Parse returned without throwing.
      ADD_FAILURE() << "accepted " << args[0];
    } catch (const CommandLineError& e) {
      const std::string what = e.what();
      // The message must hold the usage text and still have no line break.
      EXPECT_EQ(what.find('\n'), std::string::npos) << what;
      EXPECT_NE(what.find("usage: " + DesktopUsage()), std::string::npos) << what;
    }
  }
}

}  // namespace
}  // namespace norvello
