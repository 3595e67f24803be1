// The command line's comparison in the C library's locales (POSIX systems).
#include <gtest/gtest.h>
#include <locale.h>

#include <clocale>
#include <stdexcept>
#include <string>

#include "skyrift/command_line.h"

namespace norvello {
namespace {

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
