// The screen-saver command line: which argument starts Korvane, which shows the dialog, which does nothing,
// compared in the user's locale.
#include "skyrift/command_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace norvello {
namespace {

TEST(SaverCommandLine, EachArgumentDoesWhatTheScreenSaverProtocolAsks) {
  struct Case {
    std::vector<std::string> arguments;
    SaverCommand command;
  };
  constexpr SaverCommand kStart = SaverCommand::kStartSaver;
  constexpr SaverCommand kOptions = SaverCommand::kShowOptions;
  constexpr SaverCommand kNothing = SaverCommand::kNothing;
  const Case cases[] = {
      {{}, kStart},
      {{"/s"}, kStart},
      {{"/S"}, kStart},
      {{"/s", "/c:1234"}, kStart},  // further arguments are ignored
      {{"/c:"}, kOptions},
      {{"/C:"}, kOptions},
      {{"/c:1234"}, kOptions},
      {{"/C:0x2A"}, kOptions},
      {{"/c: anything at all"}, kOptions},
      {{"/c:", "/s"}, kOptions},
      {{"/c"}, kNothing},
      {{"/C"}, kNothing},
      {{"/c;"}, kNothing},
      {{"/s1"}, kNothing},
      {{"/s "}, kNothing},
      {{" /s"}, kNothing},
      {{"/p", "1234"}, kNothing},
      {{"/p 1234"}, kNothing},
      {{"/a"}, kNothing},
      {{"s"}, kNothing},
      {{"/"}, kNothing},
      {{"-s"}, kNothing},
      {{"c:"}, kNothing},
      {{"x/c:"}, kNothing},
      {{""}, kNothing},  // an empty argument is an argument, not none
      {{"", "/s"}, kNothing},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += "[" + a + "]";
    SCOPED_TRACE("arguments " + shown);
    EXPECT_EQ(ReadSaverCommand(c.arguments), c.command);
  }
}

TEST(IdleCommandLine, TakesAPositiveNumberOfMinutesAndRefusesAnythingElse) {
  struct Case {
    std::vector<std::string> arguments;
    IdleCommand command;
    std::uint64_t interval_ms;  // for a command that takes minutes
  };
  constexpr IdleCommand kNone = IdleCommand::kNone;
  constexpr IdleCommand kRun = IdleCommand::kRunService;
  constexpr IdleCommand kAuto = IdleCommand::kAutostart;
  constexpr IdleCommand kOff = IdleCommand::kAutostartOff;
  constexpr IdleCommand kRefused = IdleCommand::kRefused;
  const Case cases[] = {
      // The screen-saver arguments are left to the screen-saver command line.
      {{}, kNone, 0},
      {{"/s"}, kNone, 0},
      {{"/c:1234"}, kNone, 0},
      {{"/p", "1234"}, kNone, 0},
      {{"--help"}, kNone, 0},
      {{"/s", "--idle", "x"}, kNone, 0},  // only argument 1 counts
      {{"--idle-"}, kNone, 0},
      {{"--IDLE", "10"}, kNone, 0},  // a long option's case counts: this is an unknown argument
      {{"--idle=10"}, kNone, 0},
      // the service
      {{"--idle", "10"}, kRun, 600000},
      {{"--idle", "0.1"}, kRun, 6000},
      {{"--idle", ".5"}, kRun, 30000},
      {{"--idle", "5."}, kRun, 300000},
      {{"--idle", "007"}, kRun, 420000},
      {{"--idle", "0.00001"}, kRun, 1},   // 0.6 ms, rounded up to the least there is
      {{"--idle", "10080"}, kRun, 604800000},  // a week
      {{"--idle"}, kRefused, 0},
      {{"--idle", ""}, kRefused, 0},
      {{"--idle", "0"}, kRefused, 0},
      {{"--idle", "0.0"}, kRefused, 0},
      {{"--idle", "-1"}, kRefused, 0},
      {{"--idle", "+1"}, kRefused, 0},
      {{"--idle", "1,5"}, kRefused, 0},  // never the locale's comma
      {{"--idle", "1e3"}, kRefused, 0},
      {{"--idle", "1.2.3"}, kRefused, 0},
      {{"--idle", "."}, kRefused, 0},
      {{"--idle", " 10"}, kRefused, 0},
      {{"--idle", "10 "}, kRefused, 0},
      {{"--idle", "ten"}, kRefused, 0},
      {{"--idle", "inf"}, kRefused, 0},
      {{"--idle", "nan"}, kRefused, 0},
      {{"--idle", "10080.1"}, kRefused, 0},
      {{"--idle", "99999999999999999999"}, kRefused, 0},
      {{"--idle", "off"}, kRefused, 0},  // only the autostart can be turned off
      {{"--idle", "10", "20"}, kRefused, 0},
      // its autostart entry
      {{"--idle-autostart", "10"}, kAuto, 600000},
      {{"--idle-autostart", "0.1"}, kAuto, 6000},
      {{"--idle-autostart", "off"}, kOff, 0},
      {{"--idle-autostart", "OFF"}, kRefused, 0},
      {{"--idle-autostart"}, kRefused, 0},
      {{"--idle-autostart", "0"}, kRefused, 0},
      {{"--idle-autostart", "on"}, kRefused, 0},
      {{"--idle-autostart", "off", "10"}, kRefused, 0},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += "[" + a + "]";
    SCOPED_TRACE("arguments " + shown);
    const IdleRequest request = ReadIdleRequest(c.arguments);
    EXPECT_EQ(request.command, c.command);
    EXPECT_EQ(request.interval_ms, c.interval_ms);
    if (c.command == kRun || c.command == kAuto) {
      EXPECT_EQ(request.minutes, c.arguments[1]);
    }
    // A refusal is one line that names the option; nothing else carries a message.
    if (c.command == kRefused) {
      EXPECT_EQ(request.error.rfind(c.arguments[0] + " ", 0), 0u) << request.error;
      EXPECT_EQ(request.error.find('\n'), std::string::npos) << request.error;
    } else {
      EXPECT_EQ(request.error, "");
    }
  }
}

TEST(IdleCommandLine, ARefusalShowsTheWrongValueWithoutItsControlCharacters) {
  const IdleRequest request = ReadIdleRequest({"--idle", "1\n2"});
  EXPECT_EQ(request.error,
            "--idle wants the idle time in minutes: a positive number of at most a week, such as 10 or 0.5 "
            "(got \"1?2\")");
}

}  // namespace
}  // namespace norvello
