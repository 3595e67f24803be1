// The command line's comparison on Windows: the system's, in the user's default locale and ANSI code page.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "skyrift/command_line.h"

namespace norvello {
namespace {

// The text in the ANSI code page, as it comes on a narrow command line; empty when the page lacks a letter.
std::string InAnsiCodePage(const std::wstring& text) {
  BOOL lossy = FALSE;
  const int n = ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, &lossy);
  std::string narrow(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(), n, nullptr,
                        &lossy);
  return lossy ? std::string() : narrow;
}

TEST(SaverCommandLine, ComparesCharactersOfTheUsersLocaleIgnoringCase) {
  const std::string upper = InAnsiCodePage(L"\u00c9T\u00c9");  // ÉTÉ
  const std::string lower = InAnsiCodePage(L"\u00e9t\u00e9");  // été
  if (upper.empty() || lower.empty()) GTEST_SKIP() << "code page " << ::GetACP() << " has no accented e";
  EXPECT_TRUE(SameTextIgnoringCase(upper, lower));
  EXPECT_FALSE(SameTextIgnoringCase(upper, lower.substr(0, lower.size() - 1)));  // full lengths
  EXPECT_FALSE(SameTextIgnoringCase("/s", "/s" + lower));
  EXPECT_TRUE(SameTextIgnoringCase("/S", "/s"));
  EXPECT_EQ(ReadSaverCommand({"/C:" + upper}), SaverCommand::kShowOptions);
  EXPECT_EQ(ReadSaverCommand({lower + "/c:"}), SaverCommand::kNothing);
  EXPECT_EQ(ReadSaverCommand({"/" + lower.substr(0, lower.size() / 3) + ":"}), SaverCommand::kNothing);
  // The first three characters of the code page.
  EXPECT_EQ(FirstCharacters(upper + "!", 3), upper);
  EXPECT_EQ(FirstCharacters("/c", 3), "/c");
}

}  // namespace
}  // namespace norvello
