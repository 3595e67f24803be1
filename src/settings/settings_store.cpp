#include "settings/settings_store.h"

#include <string>
#include <system_error>
#include <vector>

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

int32_t SettingsStore::Read(const ShowSetting& setting) const {
  if (!ini_file_) return setting.default_value;
  return ini_file_->ReadInteger(kSettingsSection, setting.key, setting.default_value);
}

ShowValues SettingsStore::Get() const {
  ShowValues values;
  for (const ShowSetting* setting : kStoredSettings) values.*setting->field = Read(*setting);
  return values;
}

void SettingsStore::Write(const ShowSetting& setting, int32_t value) {
  FileToWrite().WriteInteger(kSettingsSection, setting.key, value);
}

void SettingsStore::Set(const ShowValues& values) {
  // The entries view the texts, which live until the write.
  std::vector<std::string> texts;
  for (const ShowSetting* setting : kStoredSettings) texts.push_back(std::to_string(values.*setting->field));
  std::vector<IniEntry> entries;
  for (size_t i = 0; i < texts.size(); ++i) entries.push_back({kSettingsSection, kStoredSettings[i]->key, texts[i]});
  FileToWrite().WriteStrings(entries);
}

void SettingsStore::UpdateFile() {
  // Without a folder nothing was written that could need flushing.
  if (ini_file_) ini_file_->UpdateFile();
}

}  // namespace norvello
