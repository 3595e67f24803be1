// The settings store's place under a POSIX home: the configuration folder.
#include <gtest/gtest.h>

#include "common/config_folder.h"
#include "settings/settings_store.h"
#include "settings_store_fixture.h"

namespace norvello {
namespace {

using testing::SettingsStoreTest;

TEST_F(SettingsStoreTest, UnderAHomeTheFolderIsInItsConfigurationFolder) {
  const std::filesystem::path home = app_data_.path() / "home";
  const SettingsStore store(AppDataFolder(nullptr, home.c_str()));
  EXPECT_EQ(store.FileName(), home / ".config" / "Norvello" / "Skyrift" / "Skyrift.ini");
  EXPECT_TRUE(std::filesystem::is_directory(home / ".config" / "Norvello" / "Skyrift"));
}

}  // namespace
}  // namespace norvello
