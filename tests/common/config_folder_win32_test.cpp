// The application-data folder on Windows: the shell's folder, and the error for a folder it does not know.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <cstdlib>

#include "common/check.h"
#include "common/config_folder.h"

namespace norvello {
namespace {

namespace fs = std::filesystem;

TEST(AppDataFolder, IsTheUsersRoamingApplicationDataFolder) {
  const fs::path folder = AppDataFolder();
  EXPECT_TRUE(folder.is_absolute());
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(folder, SpecialFolderPath(CSIDL_APPDATA));
  // The environment of a Windows session names the same folder.
  if (const wchar_t* app_data = _wgetenv(L"APPDATA")) {
    EXPECT_TRUE(fs::equivalent(folder, app_data));
  }
}

TEST(AppDataFolder, AFolderNumberTheSystemDoesNotKnowIsAnError) {
  for (int folder : {0xFF, 0x7FFF, -1}) {
    SCOPED_TRACE(folder);
    try {
      SpecialFolderPath(folder);
      ADD_FAILURE() << "no error";
    } catch (const CheckError& e) {
      EXPECT_STREQ(e.what(), "Failed to find folder path");
    }
  }
}

}  // namespace
}  // namespace norvello
