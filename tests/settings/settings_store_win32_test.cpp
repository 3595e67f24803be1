// The settings store on Windows: in the user's roaming application data, under any user name.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include "common/config_folder.h"
#include "settings/settings_store.h"
#include "settings_store_fixture.h"

namespace norvello {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::SettingsStoreTest;

TEST(SettingsStorePlace, TheCurrentUsersFileIsInTheRoamingApplicationData) {
  const fs::path folder = SpecialFolderPath(CSIDL_APPDATA) / "Norvello" / "Skyrift";
  const bool there_before = fs::exists(folder);
  const SettingsStore store = SettingsStore::ForCurrentUser();
  EXPECT_EQ(store.FileName(), folder / "Skyrift.ini");
  // Opening makes nothing: the folder waits for a write.
  EXPECT_EQ(fs::exists(folder), there_before);
}

TEST_F(SettingsStoreTest, AUserNameThatIsNotAsciiKeepsTheSettings) {
  const fs::path app_data = app_data_.path() / L"Users" /
                            L"J\u00fcrgen \u00c5ngstr\u00f6m \u0416\u0435\u043d\u044f" / L"AppData" /
                            L"Roaming";
  SettingsStore skyrift(app_data);
  skyrift.SetShipsNumber(7);
  skyrift.SetShieldEnergy(9);
  skyrift.UpdateFile();
  const SettingsStore korvane(app_data);
  EXPECT_EQ(korvane.FileName(), app_data / "Norvello" / "Skyrift" / "Skyrift.ini");
  EXPECT_EQ(korvane.GetShipsNumber(), 7);
  EXPECT_EQ(korvane.GetShieldEnergy(), 9);
  EXPECT_EQ(ReadBytes(korvane.FileName()), "[Phisics]\r\nShipsNumber=7\r\nShieldEnergy=9\r\n");
}

}  // namespace
}  // namespace norvello
