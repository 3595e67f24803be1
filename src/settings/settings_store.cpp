#include "settings/settings_store.h"

#include <system_error>

#include "common/config_folder.h"

namespace norvello {

namespace {

constexpr char kSection[] = "Phisics";
constexpr char kShipsNumber[] = "ShipsNumber";
constexpr char kShieldEnergy[] = "ShieldEnergy";
constexpr int32_t kDefault = 4;

std::filesystem::path MadeFolder(const std::filesystem::path& app_data) {
  const std::filesystem::path folder = app_data / "Norvello" / "Skyrift";
  // A folder that cannot be made shows later as a refused write; reads then give the defaults.
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

}  // namespace

SettingsStore::SettingsStore(const std::filesystem::path& app_data)
    : ini_file_(MadeFolder(app_data) / "Skyrift.ini") {}

SettingsStore SettingsStore::ForCurrentUser() {
  return SettingsStore(AppDataFolder());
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
  ini_file_.WriteInteger(kSection, kShipsNumber, value);
}

void SettingsStore::SetShieldEnergy(int32_t value) {
  ini_file_.WriteInteger(kSection, kShieldEnergy, value);
}

void SettingsStore::UpdateFile() {
  ini_file_.UpdateFile();
}

}  // namespace norvello
