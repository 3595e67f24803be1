#include "settings/settings_store.h"

#include <system_error>

#include "common/config_folder.h"

namespace norvello {

namespace {

constexpr char kSection[] = "Phisics";
constexpr char kShipsNumber[] = "ShipsNumber";
constexpr char kShieldEnergy[] = "ShieldEnergy";
constexpr int32_t kDefault = 4;

std::filesystem::path Folder(const std::filesystem::path& app_data) {
  return app_data / "Norvello" / "Skyrift";
}

void MakeFolder(const std::filesystem::path& folder) {
  // A folder that cannot be made shows as a refused write; reads then give the defaults.
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
}

}  // namespace

SettingsStore::SettingsStore(const std::filesystem::path& app_data, StoreAccess access)
    : ini_file_(Folder(app_data) / "Skyrift.ini"), access_(access) {
  if (access_ == StoreAccess::kReadWrite) MakeFolder(Folder(app_data));
}

SettingsStore SettingsStore::ForCurrentUser(StoreAccess access) {
  return SettingsStore(AppDataFolder(), access);
}

void SettingsStore::MakeFolderToWrite() {
  if (access_ == StoreAccess::kRead) throw IniFileError(FileName(), "the settings are open for reading only");
  MakeFolder(FileName().parent_path());
}

const std::filesystem::path& SettingsStore::FileName() const {
  return ini_file_.FileName();
}

int32_t SettingsStore::GetShipsNumber() const {
  return ini_file_.ReadInteger(kSection, kShipsNumber, kDefault);
}

int32_t SettingsStore::GetShieldEnergy() const {
  return ini_file_.ReadInteger(kSection, kShieldEnergy, kDefault);
}

void SettingsStore::SetShipsNumber(int32_t value) {
  MakeFolderToWrite();
  ini_file_.WriteInteger(kSection, kShipsNumber, value);
}

void SettingsStore::SetShieldEnergy(int32_t value) {
  MakeFolderToWrite();
  ini_file_.WriteInteger(kSection, kShieldEnergy, value);
}

void SettingsStore::UpdateFile() {
  ini_file_.UpdateFile();
}

}  // namespace norvello
