// The settings store's place under a POSIX home: the configuration folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "common/config_folder.h"
#include "settings/settings_store.h"
#include "settings_store_fixture.h"

namespace norvello {
namespace {

using testing::SettingsStoreTest;

TEST_F(SettingsStoreTest, UnderAHomeTheFolderIsInItsConfigurationFolder) {
  const std::filesystem::path home = app_data_.path() / "home";
  SettingsStore store(AppDataFolder(nullptr, home.c_str()));
  EXPECT_EQ(store.FileName(), home / ".config" / "Norvello" / "Skyrift" / "Skyrift.ini");
  store.SetShipsNumber(5);
  EXPECT_TRUE(std::filesystem::is_regular_file(home / ".config" / "Norvello" / "Skyrift" / "Skyrift.ini"));
}

// An environment variable set or unset for one test, and put back after it.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(SettingsStoreTest, WithoutAFolderTheSettingsReadAsMissingAndAWriteSaysWhy) {
  // Neither names an absolute folder: HOME unset or relative, XDG_CONFIG_HOME unset or relative.
  const struct {
    const char* home;
    const char* xdg_config_home;
  } cases[] = {{nullptr, nullptr}, {"relative", nullptr}, {nullptr, "relative"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.home ? c.home : "-") + ", " + (c.xdg_config_home ? c.xdg_config_home : "-"));
    ScopedVariable home("HOME", c.home);
    ScopedVariable config("XDG_CONFIG_HOME", c.xdg_config_home);
    for (const StoreAccess access : {StoreAccess::kRead, StoreAccess::kReadWrite}) {
      SettingsStore store = SettingsStore::ForCurrentUser(access);
      EXPECT_EQ(store.Get(), (ShowValues{4, 4}));
      EXPECT_TRUE(store.FileName().empty());
      try {
        store.Set({5, 6});
        ADD_FAILURE() << "a store without a folder wrote";
      } catch (const SettingsFolderError& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot find where to save the settings"), std::string::npos)
            << e.what();
      }
      store.UpdateFile();
    }
  }
}

}  // namespace
}  // namespace norvello
