/*
 * Checks how AppDataFolder picks a folder from two strings passed in directly, so the real
 * environment is neither read nor changed. Each FolderCase runs as its own test and expects either
 * a path or a CheckError with a fixed message. Together the cases require an absolute first value
 * to win, anything else to fall back to ".config" under the second, and the second to be absolute
 * as well when it is needed.
 */
#include "common/config_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/check.h"

namespace norvello {
namespace {

struct FolderCase {
  const char* xdg_config_home;  // null: unset
  const char* home;
  std::optional<std::string> expected;  // nullopt: "Failed to find folder path"
};

class AppDataFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(AppDataFolderTest, ComesFromTheEnvironment) {
  const FolderCase& c = GetParam();
  if (c.expected) {
    EXPECT_EQ(AppDataFolder(c.xdg_config_home, c.home).string(), *c.expected);
  } else {
    try {
      AppDataFolder(c.xdg_config_home, c.home);
      ADD_FAILURE() << "no error";
    } catch (const CheckError& e) {
      EXPECT_STREQ(e.what(), "Failed to find folder path");
    }
  }
}

// A short ASCII name for each case: what each of the two variables holds.
std::string Describe(const char* value) {
  // Null has to be ruled out first, because building a std::string from a null pointer is
  // undefined; likewise the empty test must precede front().
  if (value == nullptr) return "Unset";
  const std::string text = value;
  if (text.empty()) return "Empty";
  if (text.front() != '/') return "Relative";
  // "/" also ends with a slash, so it needs its own answer before the last test.
  if (text == "/") return "Root";
  return text.back() == '/' ? "AbsoluteWithSlash" : "Absolute";
}

INSTANTIATE_TEST_SUITE_P(Cases, AppDataFolderTest,
                         ::testing::Values(FolderCase{"/x/cfg", "/home/u", "/x/cfg"},
                                           FolderCase{"/x/cfg", nullptr, "/x/cfg"},
                                           FolderCase{nullptr, "/home/u", "/home/u/.config"},
                                           FolderCase{"", "/home/u", "/home/u/.config"},
                                           FolderCase{"relative/cfg", "/home/u", "/home/u/.config"},
                                           FolderCase{nullptr, "/home/u/", "/home/u/.config"},
                                           FolderCase{nullptr, "/", "/.config"},
                                           FolderCase{nullptr, nullptr, std::nullopt},
                                           FolderCase{nullptr, "", std::nullopt},
                                           FolderCase{"relative/cfg", "relative/home", std::nullopt}),
                         [](const ::testing::TestParamInfo<FolderCase>& info) {
                           // Test names must be unique within the suite and hold only letters,
                           // digits and underscores, so a new case of an already listed kind needs
                           // a new word from Describe.
                           return "Xdg" + Describe(info.param.xdg_config_home) + "_Home" +
                                  Describe(info.param.home);
                         });

}  // namespace
}  // namespace norvello
