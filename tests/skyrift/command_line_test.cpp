// The screen-saver command line: which argument starts Korvane, which shows the dialog, which does nothing,
// compared in the user's locale.
#include "skyrift/command_line.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <clocale>
#include <stdexcept>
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

// The comparison follows the character set of the thread's locale.
class InLocale {
 public:
  explicit InLocale(const char* name) : locale_(newlocale(LC_CTYPE_MASK, name, nullptr)) {
    if (locale_ == nullptr) throw std::runtime_error(std::string("no locale ") + name);
    previous_ = uselocale(locale_);
  }
  ~InLocale() {
    uselocale(previous_);
    freelocale(locale_);
  }

 private:
  locale_t locale_;
  locale_t previous_;
};

TEST(SaverCommandLine, ComparesCharactersOfTheUsersLocaleIgnoringCase) {
  InLocale utf8("C.UTF-8");
  EXPECT_TRUE(SameTextIgnoringCase("\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9"));  // ÉTÉ, été
  EXPECT_FALSE(SameTextIgnoringCase("\xC3\x89t\xC3\xA9", "\xC3\xA9t"));         // full lengths
  EXPECT_FALSE(SameTextIgnoringCase("/s", "/s\xC3\xA9"));
  // The first three characters, not bytes.
  EXPECT_EQ(FirstCharacters("\xC3\xA9\xC3\xA8x!", 3), "\xC3\xA9\xC3\xA8x");
  EXPECT_EQ(FirstCharacters("/c", 3), "/c");
  EXPECT_EQ(ReadSaverCommand({"/C:\xC3\x89t\xC3\xA9"}), SaverCommand::kShowOptions);
  EXPECT_EQ(ReadSaverCommand({"\xC3\xA9/c:"}), SaverCommand::kNothing);
  EXPECT_EQ(ReadSaverCommand({"/\xC3\xA9:"}), SaverCommand::kNothing);
  // A byte that is no character stands for itself and for nothing else.
  EXPECT_EQ(FirstCharacters("\xFF/c:", 3), "\xFF/c");
  EXPECT_EQ(ReadSaverCommand({"\xFF/c:"}), SaverCommand::kNothing);
  EXPECT_TRUE(SameTextIgnoringCase("a\xFF", "A\xFF"));
  EXPECT_FALSE(SameTextIgnoringCase("\xFF", "\xFE"));
  EXPECT_FALSE(SameTextIgnoringCase("\xC3", "\xC3\xA9"));
}

TEST(SaverCommandLine, InTheCLocaleOnlyAsciiLettersFold) {
  InLocale c("C");
  EXPECT_TRUE(SameTextIgnoringCase("/S", "/s"));
  EXPECT_TRUE(SameTextIgnoringCase("\xC3\x89", "\xC3\x89"));
  EXPECT_FALSE(SameTextIgnoringCase("\xC3\x89", "\xC3\xA9"));
  EXPECT_EQ(ReadSaverCommand({"/C:"}), SaverCommand::kShowOptions);
}

}  // namespace
}  // namespace norvello
