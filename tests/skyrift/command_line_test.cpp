// The screen-saver command line: which argument starts Korvane, which shows the dialog, which does nothing,
// compared in the user's locale.
#include "skyrift/command_line.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace norvello
