#include "settings/options.h"

#include <system_error>

#include "common/config_folder.h"

namespace norvello {

namespace {

constexpr char kSection[] = "Phisics";
constexpr char kShipsNumber[] = "ShipsNumber";
constexpr char kShieldEnergy[] = "ShieldEnergy";
constexpr int32_t kDefault = 4;

}  // namespace

TRiftOptions::TRiftOptions() : TRiftOptions(AppDataFolder()) {}

TRiftOptions::TRiftOptions(const std::filesystem::path& app_data) {
  const std::filesystem::path folder = app_data / "Norvello" / "Skyrift";
  // A folder that cannot be made shows later as a refused write; reads then give the defaults.
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  file_name_ = folder / "Skyrift.ini";
  ini_file_ = std::make_unique<IniFile>(file_name_);
}

int32_t TRiftOptions::GetShipsNumber() const {
  return ini_file_->ReadInteger(kSection, kShipsNumber, kDefault);
}

int32_t TRiftOptions::GetShieldEnergy() const {
  return ini_file_->ReadInteger(kSection, kShieldEnergy, kDefault);
}

void TRiftOptions::SetShipsNumber(int32_t value) {
  ini_file_->WriteInteger(kSection, kShipsNumber, value);
}

void TRiftOptions::SetShieldEnergy(int32_t value) {
  ini_file_->WriteInteger(kSection, kShieldEnergy, value);
}

void TRiftOptions::UpdateFile() {
  ini_file_->UpdateFile();
}

TRiftOptions& Options() {
  // The program's one store, freed at exit; left empty by a failed creation so the next call retries.
  static std::unique_ptr<TRiftOptions> instance;
  if (!instance) instance = std::make_unique<TRiftOptions>();
  return *instance;
}

}  // namespace norvello
