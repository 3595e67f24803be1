#include "settings/settings_store.h"

#include <system_error>

#include "common/check.h"
#include "common/config_folder.h"

namespace norvello {

namespace {

std::filesystem::path SettingsFile(const std::filesystem::path& app_data) {
  return app_data / "Norvello" / "Skyrift" / "Skyrift.ini";
}

const std::filesystem::path kNoFile;

}  // namespace

SettingsStore::SettingsStore(const std::filesystem::path& app_data, StoreAccess access)
    : SettingsStore(IniFile(SettingsFile(app_data)), access) {}

SettingsStore::SettingsStore(std::optional<IniFile> ini_file, StoreAccess access)
    : ini_file_(std::move(ini_file)), access_(access) {}

SettingsStore SettingsStore::ForCurrentUser(StoreAccess access) {
  std::filesystem::path app_data;
  try {
    app_data = AppDataFolder();
  } catch (const CheckError&) {
    // Reading needs no folder: the settings are then missing, as when the file is.
    return SettingsStore(std::nullopt, access);
  }
  return SettingsStore(app_data, access);
}

IniFile& SettingsStore::FileToWrite() {
  if (!ini_file_) {
#ifdef _WIN32
    throw SettingsFolderError(
        "Cannot find where to save the settings: Windows gives this user no application-data folder.");
#else
    throw SettingsFolderError(
        "Cannot find where to save the settings: neither HOME nor XDG_CONFIG_HOME names a folder.");
#endif
  }
  if (access_ == StoreAccess::kRead) throw IniFileError(FileName(), "the settings are open for reading only");
  // A folder that cannot be made shows as a refused write; reads then give the defaults.
  std::error_code ignored;
  std::filesystem::create_directories(FileName().parent_path(), ignored);
  return *ini_file_;
}

const std::filesystem::path& SettingsStore::FileName() const {
  return ini_file_ ? ini_file_->FileName() : kNoFile;
}

int32_t SettingsStore::GetShipsNumber() const {
  if (!ini_file_) return kShipsSetting.default_value;
  return ini_file_->ReadInteger(kSettingsSection, kShipsSetting.key, kShipsSetting.default_value);
}

int32_t SettingsStore::GetShieldEnergy() const {
  if (!ini_file_) return kShieldSetting.default_value;
  return ini_file_->ReadInteger(kSettingsSection, kShieldSetting.key, kShieldSetting.default_value);
}

ShipsAndShield SettingsStore::Get() const {
  return ShipsAndShield{GetShipsNumber(), GetShieldEnergy()};
}

void SettingsStore::SetShipsNumber(int32_t value) {
  FileToWrite().WriteInteger(kSettingsSection, kShipsSetting.key, value);
}

void SettingsStore::SetShieldEnergy(int32_t value) {
  FileToWrite().WriteInteger(kSettingsSection, kShieldSetting.key, value);
}

void SettingsStore::Set(const ShipsAndShield& values) {
  const std::string ships = std::to_string(values.ships);
  const std::string shield = std::to_string(values.shield);
  FileToWrite().WriteStrings(
      {{kSettingsSection, kShipsSetting.key, ships}, {kSettingsSection, kShieldSetting.key, shield}});
}

void SettingsStore::UpdateFile() {
  // Without a folder nothing was written that could need flushing.
  if (ini_file_) ini_file_->UpdateFile();
}

}  // namespace norvello
