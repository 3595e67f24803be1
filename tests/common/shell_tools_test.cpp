/*
 * Checks how the application data folder is derived from XDG_CONFIG_HOME and HOME, and that other
 * folder numbers raise. Each case sets both variables before the call, so the result does not
 * depend on the user's own environment.
 */
#include "common/shell_tools.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/check.h"
#include "scratch.h"

namespace norvello {
namespace {

using testing::EnvVar;

struct FolderCase {
  std::optional<std::string> xdg_config_home;
  std::optional<std::string> home;
  std::optional<std::string> expected;  // nullopt: "Failed to find folder path"
};

class AppDataFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(AppDataFolder, ComesFromTheEnvironment) {
  const FolderCase& c = GetParam();
  EnvVar xdg("XDG_CONFIG_HOME", c.xdg_config_home);
  EnvVar home("HOME", c.home);
  if (c.expected) {
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_APPDATA), *c.expected);
  } else {
    // Caught by hand because the message is compared as well as the type; ADD_FAILURE is reached
    // only when the call returns.
    try {
      GetSpecialFolderPath(CSIDL_APPDATA);
      ADD_FAILURE() << "no error";
    } catch (const CheckError& e) {
      EXPECT_STREQ(e.what(), "Failed to find folder path");
    }
  }
}

// An absolute XDG_CONFIG_HOME wins, even without HOME. An empty or relative one is passed over for
// HOME plus /.config, without doubling a slash that HOME ends in. With no usable value in either,
// the call raises.
INSTANTIATE_TEST_SUITE_P(Cases, AppDataFolder,
                         ::testing::Values(FolderCase{"/x/cfg", "/home/u", "/x/cfg"},
                                           FolderCase{"/x/cfg", std::nullopt, "/x/cfg"},
                                           FolderCase{std::nullopt, "/home/u", "/home/u/.config"},
                                           FolderCase{"", "/home/u", "/home/u/.config"},
                                           FolderCase{"relative/cfg", "/home/u", "/home/u/.config"},
                                           FolderCase{std::nullopt, "/home/u/", "/home/u/.config"},
                                           FolderCase{std::nullopt, "/", "/.config"},
                                           FolderCase{std::nullopt, std::nullopt, std::nullopt},
                                           FolderCase{std::nullopt, "", std::nullopt},
                                           FolderCase{"relative/cfg", "relative/home", std::nullopt}));

TEST(SpecialFolder, UnknownFolderNumbersRaise) {
  EnvVar xdg("XDG_CONFIG_HOME", "/x/cfg");
  EnvVar home("HOME", "/home/u");
  // Both variables are valid here, so the number alone causes the error. 25 and 27 are the
  // neighbours of CSIDL_APPDATA, 26 on Windows.
  for (int32_t folder : {0, 5, 25, 27, 28, -1, -26})
    EXPECT_THROW(GetSpecialFolderPath(folder), CheckError) << folder;
}

}  // namespace
}  // namespace norvello
